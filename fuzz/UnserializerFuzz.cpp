// Fuzz target of the object stream reader: any bytes are read into objects; whatever is read is
// written again, and that stream must read back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "fuzz/FuzzerDefaults.h"
#include "objserial/tests/TestObjects.h"

namespace {

using testobjects::Node;

void Collect(IManufacturable* m, std::set<Node*>& seen) {
  auto* node = dynamic_cast<Node*>(m);
  if (!node || !seen.insert(node).second) return;
  Collect(node->link.get(), seen);
  for (unsigned int i = 0; i < node->children->GetSize(); ++i)
    Collect(node->children->GetItem(i).get(), seen);
}

// Breaks the cycles among the objects read, so that they are freed.
void Unlink(CManufacturableArraySink* sink) {
  std::set<Node*> seen;
  for (unsigned int i = 0; i < sink->GetSize(); ++i) Collect(sink->GetItem(i).get(), seen);
  std::vector<SmartPtr<Node>> nodes(seen.begin(), seen.end());
  for (auto& node : nodes) {
    node->link = nullptr;
    node->children->SetSize(0);
  }
}

std::vector<unsigned char> Rewrite(CManufacturableArraySink* sink) {
  std::vector<IManufacturable*> items;
  for (unsigned int i = 0; i < sink->GetSize(); ++i) {
    if (sink->GetItem(i).Exists()) items.push_back(sink->GetItem(i).get());
  }
  return testobjects::WriteItems(items);
}

}  // namespace

// Defaults of this target for libFuzzer's entropic schedule, which the command line may override;
// why, in fuzz/CMakeLists.txt.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  skarn::fuzz::AddDefaultOptions(
      argc, argv, {"-entropic_feature_frequency_threshold=32", "-entropic_scale_per_exec_time=1"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SmartPtr<testobjects::NodeFactory> factory(new testobjects::NodeFactory);
  SmartPtr<CManufacturableArraySink> first(new CManufacturableArraySink);
  testobjects::ReadBytes(std::vector<unsigned char>(data, data + size), first.get());
  const std::vector<unsigned char> once = Rewrite(first.get());
  SmartPtr<CManufacturableArraySink> second(new CManufacturableArraySink);
  if (!testobjects::ReadBytes(once, second.get())) __builtin_trap();
  if (Rewrite(second.get()) != once) __builtin_trap();
  Unlink(first.get());
  Unlink(second.get());
  return 0;
}
