#include "platform/ipc/BusImpl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace skarn::ipc {

std::vector<uint8_t> frameBytes(const FrameHeader& h, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(FrameHeader::kSize + payload.size());
  h.encode(out.data());
  if (!payload.empty()) std::memcpy(out.data() + FrameHeader::kSize, payload.data(), payload.size());
  return out;
}

// A frame that arrives whole within one read is served straight from the read buffer; only a
// frame cut short is kept in `c->in` until the rest comes.
bool Bus::Impl::takeFrames(const std::shared_ptr<BusConnection>& c, const uint8_t* bytes, size_t n,
                           bool* answered) {
  constexpr size_t kHeader = FrameHeader::kSize;
  while (n > 0) {
    if (c->in.empty() && n >= kHeader) {
      auto h = FrameHeader::decode(bytes);
      if (!h) return false;
      size_t total = kHeader + h->length;
      if (n >= total) {
        std::vector<uint8_t> payload(bytes + kHeader, bytes + total);
        bytes += total;
        n -= total;
        if (!dispatch(c, *h, std::move(payload), answered)) return false;
        continue;
      }
    }
    bool haveHeader = c->in.size() >= kHeader;
    size_t want = haveHeader ? kHeader + FrameHeader::decode(c->in.data())->length : kHeader;
    size_t k = std::min(n, want - c->in.size());
    if (!holdPartial(*c, c->in.size() + k, want)) return false;
    c->in.insert(c->in.end(), bytes, bytes + k);
    bytes += k;
    n -= k;
    if (c->in.size() < want) return true;
    auto h = FrameHeader::decode(c->in.data());
    if (!h) return false;
    if (!haveHeader && h->length > 0) continue;  // the header is in: now its payload
    std::vector<uint8_t> payload(c->in.begin() + kHeader, c->in.end());
    releasePartial(*c);
    if (!dispatch(c, *h, std::move(payload), answered)) return false;
  }
  return true;
}

bool Bus::Impl::holdPartial(BusConnection& c, size_t need, size_t frameSize) {
  if (need <= c.held) return true;
  size_t room = std::min(frameSize, std::max(need, 2 * c.held));
  size_t more = room - c.held;
  std::vector<int> victims;
  {
    std::lock_guard lock(m_partialMutex);
    if (m_droppedPeers.count(c.pid)) return false;
    size_t& peer = m_partialByPeer[c.pid];
    if (peer + more > kMaxPartialPerPeer || !makeRoom(c.pid, peer + more, more, victims)) {
      if (peer == 0) m_partialByPeer.erase(c.pid);
      return false;
    }
    peer += more;
    m_partial += more;
  }
  for (int victim : victims) drop(victim);
  c.in.reserve(room);
  c.held = room;
  return true;
}

// When all peers together would pass their bound, the peers that hold more than the asking one
// would (`holding`) are dropped, the greediest first, until `more` bytes fit: a peer that keeps to
// its own budget is served whatever the others hold. False, dropping nobody, when that does not
// make room. Called with m_partialMutex held.
bool Bus::Impl::makeRoom(int asking, size_t holding, size_t more, std::vector<int>& victims) {
  size_t counted = m_partial - m_droppedBytes;
  if (counted + more <= kMaxPartialTotal) return true;
  std::vector<std::pair<size_t, int>> greedier;
  for (const auto& [pid, held] : m_partialByPeer)
    if (pid != asking && held > holding && !m_droppedPeers.count(pid)) greedier.emplace_back(held, pid);
  std::sort(greedier.rbegin(), greedier.rend());
  size_t taken = 0;
  while (taken < greedier.size() && counted + more > kMaxPartialTotal) counted -= greedier[taken++].first;
  if (counted + more > kMaxPartialTotal) return false;
  for (size_t i = 0; i < taken; ++i) {
    m_droppedPeers.insert(greedier[i].second);
    m_droppedBytes += greedier[i].first;
    victims.push_back(greedier[i].second);
  }
  return true;
}

void Bus::Impl::releasePartial(BusConnection& c) {
  std::vector<uint8_t>().swap(c.in);
  if (c.held == 0) return;
  std::lock_guard lock(m_partialMutex);
  auto peer = m_partialByPeer.find(c.pid);
  const bool dropped = m_droppedPeers.count(c.pid) != 0;
  if (dropped) m_droppedBytes -= c.held;
  if (peer != m_partialByPeer.end() && (peer->second -= c.held) == 0) {
    m_partialByPeer.erase(peer);
    m_droppedPeers.erase(c.pid);
  }
  m_partial -= c.held;
  c.held = 0;
}

// A connection names its process's slot in the frames it sends. The first slot named is believed
// when the slot's file names the process at the other end (its pid, taken from the connection's
// credentials): the slot's living owner, or its last owner, which ended after it sent (a program
// that posted and ended at once: its frames are still delivered, whether or not its end has
// reached this connection yet). A slot file keeps its last owner until the slot is handed out
// again, after every other slot had its turn. Else the slot is believed only when no living
// process holds it and the other end has closed. A slot another living process holds is never
// believed. A connection keeps its slot: a frame naming another one ends the connection. Nothing
// here waits: the receiver thread serves every other connection meanwhile.
bool Bus::Impl::acceptSender(BusConnection& c, uint32_t from) {
  if (from == 0) return true;
  uint32_t known = c.peer;
  if (known != 0) return known == from;
  if (ProcessSlot::lastOwnerPid(m_folder, from) != c.pid &&
      (ProcessSlot::isAlive(m_folder, from) || !otherEndClosed(c.fd)))
    return false;
  c.peer = from;
  return true;
}

std::shared_ptr<PendingCall> Bus::Impl::start(uint32_t slot, Op op, std::vector<uint8_t> payload,
                                              std::function<void()> onDone, FrameKind kind,
                                              std::shared_ptr<BusConnection>* used) {
  auto call = std::make_shared<PendingCall>();
  if (onDone) call->onDone(std::move(onDone));
  if (payload.size() > FrameHeader::kMaxPayload) {
    call->complete(Status::BadRequest, {});
    return call;
  }
  Status error = Status::NoPeer;
  auto conn = connectTo(slot, &error);
  if (!conn) {
    call->complete(error, {});
    return call;
  }
  FrameHeader h;
  h.kind = kind;
  h.op = static_cast<uint16_t>(op);
  h.id = kind == FrameKind::Request ? m_nextId.fetch_add(1) : 0;
  h.from = m_slot.number();
  h.length = static_cast<uint32_t>(payload.size());
  if (kind == FrameKind::Request) {
    std::lock_guard lock(m_mutex);
    m_pending[h.id] = {call, conn};
  }
  if (used) *used = conn;
  send(conn, frameBytes(h, payload));
  if (kind == FrameKind::OneWay) call->complete(conn->closed ? Status::PeerGone : Status::Ok, {});
  return call;
}

void Bus::Impl::abandon(const std::shared_ptr<PendingCall>& call) {
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      if (it->second.call == call) {
        m_pending.erase(it);
        break;
      }
    }
  }
  call->complete(Status::Timeout, {});
}

}  // namespace skarn::ipc
