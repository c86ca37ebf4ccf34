// Object stream speed and memory: a graph of one million small objects written to and read back
// from memory. Goals: at least 100 MB/s of stream bytes each way ("bytes_per_second" and
// "stream_MB_per_s" count the stream's bytes; "graph_bytes_per_s" the objects' heap bytes), and a
// peak of heap memory while reading of at most twice the graph's own size. The read is also timed
// once in a fresh process ("fresh_process_ms", "fresh_stream_MB_per_s"), from the stream's bytes
// read into memory beforehand. The warm read meets its goal at low load; the fresh read does not,
// where a page of fresh memory costs about 10 us (bench/README.md).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"

#include "objmodel/ObjModel.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"
#include "serial/MemoryByteLayer.h"
#include "testing/MemorySerializer.h"

// --- Heap accounting: every allocation carries its size in front of it. The benchmarks run on
// one thread, so plain counters do (atomic ones would add their own cost to every allocation).

namespace {

long long g_heap = 0;
long long g_peak = 0;
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  g_heap += static_cast<long long>(size);
  if (g_heap > g_peak) g_peak = g_heap;
  return block + kHeader;
}

void Release(void* p) {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - kHeader;
  g_heap -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, size_t) noexcept {
  Release(p);
}

namespace {

constexpr unsigned int kObjects = 1000000;

// A small object: three values and a reference to an earlier object.
class Small : public CBaseComponent {
 public:
  explicit Small(IFactory* factory) : CBaseComponent(factory) {}
  void Composition(ICompose* c) override {
    AddUINT32(c, id, "id");
    AddINT32(c, value, "value");
    AddString(c, name, "name");
    AddManufacturable(c, new TRefMaker<SmartPtr<IManufacturable>, IManufacturable>(this, &parent), "parent");
  }
  unsigned int id = 0;
  int value = 0;
  std::string name;
  SmartPtr<IManufacturable> parent;
};

class SmallFactory : public IFactory, public CGuidFactory {
 public:
  SmallFactory() : CGuidFactory(std::string("{736D616C-6C00-0000-0000-000000000001}")) {}
  SmartPtr<IRecipe> CreateRecipe() override { return SmartPtr<IRecipe>(new Small(this)); }
};

using skarn::testing::MemorySerializer;

struct Graph {
  Graph() {
    factory = new SmallFactory;
    long long before = g_heap;
    objects.reserve(kObjects);
    for (unsigned int i = 0; i < kObjects; ++i) {
      SmartPtr<Small> object(new Small(factory.get()));
      object->id = i;
      object->value = static_cast<int>(i * 2654435761u) >> 7;
      object->name = "item" + std::to_string(i % 10000);
      if (i) object->parent = objects[i / 2].get();
      objects.push_back(object);
    }
    bytes = g_heap - before - static_cast<long long>(kObjects * sizeof(SmartPtr<Small>));
  }
  SmartPtr<SmallFactory> factory;
  std::vector<SmartPtr<Small>> objects;
  long long bytes;  // the objects themselves, without the vector that holds them here
};

Graph& TheGraph() {
  static Graph graph;
  return graph;
}

std::vector<unsigned char> Write(const Graph& graph) {
  SmartPtr<MemorySerializer> out(new MemorySerializer);
  SmartPtr<CManufacturableSerializer> writer(
      new CManufacturableSerializer(out.get(), CRootIdFactory::GetRootFactory().get()));
  writer->OnBegin();
  for (const auto& object : graph.objects) writer->OnItem(object.get());
  writer->OnEnd();
  return out->Written();
}

void BM_Serialize(benchmark::State& state) {
  Graph& graph = TheGraph();
  size_t streamBytes = 0;
  for (auto _ : state) {
    std::vector<unsigned char> bytes = Write(graph);
    streamBytes = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["graph_bytes_per_s"] =
      benchmark::Counter(static_cast<double>(graph.bytes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
  state.counters["stream_MB"] = static_cast<double>(streamBytes) / 1e6;
  state.counters["stream_MB_per_s"] =
      benchmark::Counter(static_cast<double>(streamBytes) / 1e6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["graph_MB"] = static_cast<double>(graph.bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(streamBytes) * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(kObjects) * state.iterations());
}

// Reads the whole graph from the stream's bytes into the sink; false when it was not all read.
bool Read(const unsigned char* bytes, size_t size, CManufacturableArraySink* sink) {
  SmartPtr<CManufacturableUnserializer> objects(
      new CManufacturableUnserializer(sink, CRootIdFactory::GetRootFactory().get()));
  SmartPtr<CStreamUnserializer> stream(new CStreamUnserializer(objects.get()));
  skarn::MemoryByteLayerRead source(bytes, size);
  return stream->Unserialize(&source) && sink->GetSize() == kObjects;
}

// The first read in a fresh process: the stream's file is read into memory, then the read timed.
skarn::bench::FreshTimedRun freshRead("unserialize", [](const std::vector<std::string>& args) {
  SmartPtr<SmallFactory> factory(new SmallFactory);
  const auto file = skarn::WholeFile::read(args.at(0));
  if (!file) return -1.0;
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  bool read = false;
  const double ms = skarn::bench::TimeOnceMs(
      [&] { read = Read(reinterpret_cast<const unsigned char*>(file->data()), file->size(), sink.get()); });
  return read ? ms : -1.0;
});

void BM_Unserialize(benchmark::State& state) {
  Graph& graph = TheGraph();
  const std::vector<unsigned char> bytes = Write(graph);
  skarn::bench::TempFolder folder("skarn-stream-bench");
  const auto file = folder.path() / "graph.bin";
  const double fresh = skarn::AtomicFile::write(
                           file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                           ? skarn::bench::FreshProcessMs("unserialize", {file.string()})
                           : -1;
  if (fresh < 0) state.SkipWithError("the read in a fresh process failed");
  double peakRatio = 0;
  for (auto _ : state) {
    SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
    long long base = g_heap;
    g_peak = base;
    if (!Read(bytes.data(), bytes.size(), sink.get())) state.SkipWithError("stream not read");
    peakRatio = static_cast<double>(g_peak - base) / static_cast<double>(graph.bytes);
    state.PauseTiming();
    sink = nullptr;
    state.ResumeTiming();
  }
  state.counters["graph_bytes_per_s"] =
      benchmark::Counter(static_cast<double>(graph.bytes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
  state.counters["peak_over_graph"] = peakRatio;
  state.counters["fresh_process_ms"] = fresh;
  state.counters["fresh_stream_MB_per_s"] = static_cast<double>(bytes.size()) / 1e6 / (fresh / 1e3);
  state.counters["stream_MB_per_s"] =
      benchmark::Counter(static_cast<double>(bytes.size()) / 1e6 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(kObjects) * state.iterations());
}

BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond)->MinTime(skarn::bench::SmokeRun() ? 0.001 : 2.0);
BENCHMARK(BM_Unserialize)->Unit(benchmark::kMillisecond)->MinTime(skarn::bench::SmokeRun() ? 0.001 : 2.0);

}  // namespace

// The object walk alone, with events going nowhere: what the stream layers add is the rest.
namespace {
class NullSerial : public ISerial {
 public:
  bool OnBegin() override { return true; }
  bool OnMarkBegin() override { return true; }
  bool OnPrimitiveBegin() override { return true; }
  bool OnPrimitiveNextByte(unsigned char) override { return true; }
  bool OnPrimitiveEnd() override { return true; }
  bool OnMarkEnd() override { return true; }
  bool OnCancel() override { return true; }
  bool OnEnd() override { return true; }
};
void BM_WalkOnly(benchmark::State& state) {
  Graph& graph = TheGraph();
  for (auto _ : state) {
    SmartPtr<NullSerial> out(new NullSerial);
    SmartPtr<CManufacturableSerializer> writer(
        new CManufacturableSerializer(out.get(), CRootIdFactory::GetRootFactory().get()));
    writer->OnBegin();
    for (const auto& object : graph.objects) writer->OnItem(object.get());
    writer->OnEnd();
  }
}
BENCHMARK(BM_WalkOnly)->Unit(benchmark::kMillisecond);
}  // namespace
