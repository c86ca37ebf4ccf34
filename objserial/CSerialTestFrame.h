// A small harness that drives test objects through the serialisers in five phases and prints
// what happens, to compare objects before and after they are written and read back.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "objmodel/IManufacturableSink.h"

class CSerialTestSource {
 public:
  virtual ~CSerialTestSource() = default;
  // The factory that stands as reference number 1 for the objects of a level.
  virtual SmartPtr<IFactory> GetMetaFactory(int level) = 0;
  virtual int GetTestLevelCount() = 0;
  // Every level in turn.
  virtual void Test(IManufacturableSink* sink);
  // Sends the test objects of one level to the sink.
  virtual void Test(IManufacturableSink* sink, int level) = 0;
};

class CSerialTestFrame : public CSerialTestSource {
 public:
  explicit CSerialTestFrame(CSerialTestSource* source) : source(source) {}
  SmartPtr<IFactory> GetMetaFactory(int level) override { return source->GetMetaFactory(level); }
  int GetTestLevelCount() override { return source->GetTestLevelCount(); }
  using CSerialTestSource::Test;
  void Test(IManufacturableSink* sink, int level) override { source->Test(sink, level); }
  // Every phase, and inside it every level.
  virtual void Test();
  virtual void Test(int phase, int level);
  virtual int GetTestPhaseCount() = 0;
  virtual SmartPtr<IManufacturableSink> GetSink(int phase, int level) = 0;

 private:
  CSerialTestSource* source;  // not owned
};

// Phase 0 dumps the objects, 1 their events, 2 the objects written and read back, 3 the events
// of the objects read back (to compare with phase 1), 4 writes them to the file.
class CAlphaTestFrame : public CSerialTestFrame {
 public:
  CAlphaTestFrame(CSerialTestSource* source, std::ostream& out, const std::string& path)
      : CSerialTestFrame(source), out(out), path(path) {}
  int GetTestPhaseCount() override { return 5; }
  SmartPtr<IManufacturableSink> GetSink(int phase, int level) override;

 private:
  std::ostream& out;
  std::string path;
};

// Several sources as one: levels are numbered in the order the sources were adopted.
class CSerialTestMultiSource : public CSerialTestSource {
 public:
  SmartPtr<IFactory> GetMetaFactory(int level) override;
  int GetTestLevelCount() override;
  using CSerialTestSource::Test;
  void Test(IManufacturableSink* sink, int level) override;
  // Takes ownership of source.
  void AdoptTestSource(CSerialTestSource* source);

 private:
  std::unique_ptr<CSerialTestSource> newest;
  std::unique_ptr<CSerialTestSource> rest;
};
