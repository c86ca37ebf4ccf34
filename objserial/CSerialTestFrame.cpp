/*
 * Runs test sources level by level into sinks, builds the writer and reader chains of the five
 * phases of CAlphaTestFrame, and joins sources into one whose levels follow the order of adoption.
 */
#include "objserial/CSerialTestFrame.h"

#include "objserial/CDisplaySerializer.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "serial/CFileSerializer.h"

void CSerialTestSource::Test(IManufacturableSink* sink) {
  for (int level = 0; level < GetTestLevelCount(); ++level) Test(sink, level);
}

void CSerialTestFrame::Test() {
  // Phases form the outer loop: every level runs through phase 0 before any level reaches phase 1.
  for (int phase = 0; phase < GetTestPhaseCount(); ++phase) {
    for (int level = 0; level < source->GetTestLevelCount(); ++level) Test(phase, level);
  }
}

void CSerialTestFrame::Test(int phase, int level) {
  // The sink is made anew for each phase and level pair.
  SmartPtr<IManufacturableSink> sink = GetSink(phase, level);
  source->Test(sink.get(), level);
}

SmartPtr<IManufacturableSink> CAlphaTestFrame::GetSink(int phase, int level) {
  out << "\n*\n**\n***\n**** phase = " << phase << "  level = " << level << "\n***\n**\n*\n\n";
  SmartPtr<IFactory> meta = GetMetaFactory(level);
  IFactory* m = meta.get();
  switch (phase) {
    case 0:
      return new CDisplayManuSink(out);
    case 1:
      return new CManufacturableSerializer(new CDisplaySerializer(out), m);
    case 2:
      // The same meta factory is the root at both ends, so number 1 names the same factory when
      // written and when read back.
      return new CManufacturableSerializer(new CManufacturableUnserializer(new CDisplayManuSink(out), m), m);
    case 3:
      // Written, read back and written again, to compare with the events of phase 1.
      return new CManufacturableSerializer(
          new CManufacturableUnserializer(new CManufacturableSerializer(new CDisplaySerializer(out), m), m),
          m);
    case 4:
      return new CManufacturableSerializer(new CFileSerializer(path), m);
    default:
      return {};
  }
}

int CSerialTestMultiSource::GetTestLevelCount() {
  // The level count is the sum of both parts.
  return (rest ? rest->GetTestLevelCount() : 0) + (newest ? newest->GetTestLevelCount() : 0);
}

SmartPtr<IFactory> CSerialTestMultiSource::GetMetaFactory(int level) {
  int older = rest ? rest->GetTestLevelCount() : 0;
  // Example: with rest holding 3 levels and newest 2, level 4 goes to newest as its level 1.
  if (level < older) return rest->GetMetaFactory(level);
  return newest ? newest->GetMetaFactory(level - older) : nullptr;
}

void CSerialTestMultiSource::Test(IManufacturableSink* sink, int level) {
  int older = rest ? rest->GetTestLevelCount() : 0;
  if (level < older) {
    rest->Test(sink, level);
  } else if (newest) {
    newest->Test(sink, level - older);
  }
}

void CSerialTestMultiSource::AdoptTestSource(CSerialTestSource* source) {
  if (!source) return;
  if (!rest) {
    rest.reset(source);
  } else if (!newest) {
    newest.reset(source);
  } else {
    // A third source moves the existing pair into a new inner source as rest, so earlier sources
    // keep the lower level numbers and the newest takes the highest.
    auto inner = std::make_unique<CSerialTestMultiSource>();
    inner->rest = std::move(rest);
    inner->newest = std::move(newest);
    rest = std::move(inner);
    newest.reset(source);
  }
}
