// Readable dumps: the serial events of a stream as indented text, and objects as indented trees
// of their components, recipes and factories.
#pragma once

#include <ostream>
#include <set>

#include "objmodel/IManufacturableSink.h"
#include "objmodel/IRepresentable.h"
#include "serial/ISerial.h"

class IRepresentableSink : public virtual CRefCount {
 public:
  virtual bool OnBegin() = 0;
  virtual bool OnItem(IRepresentable* item) = 0;
  virtual bool OnCancel() = 0;
  virtual bool OnEnd() = 0;
};

// Feeds objects to a representable sink, each wrapped as a component named "Item".
class CRepManuSink : public IManufacturableSink {
 public:
  explicit CRepManuSink(IRepresentableSink* sink) : sink(sink) {}
  bool OnBegin() override { return sink->OnBegin(); }
  bool OnItem(IManufacturable* item) override;
  bool OnCancel() override { return sink->OnCancel(); }
  bool OnEnd() override { return sink->OnEnd(); }

 private:
  SmartPtr<IRepresentableSink> sink;
};

class CDisplayRepSink : public IRepresentableSink {
 public:
  explicit CDisplayRepSink(std::ostream& out) : out(out) {}
  bool OnBegin() override;
  bool OnItem(IRepresentable* item) override;
  bool OnCancel() override;
  bool OnEnd() override;

 private:
  void indent();
  void log(IRepresentable* r);
  void log(ITraversable* t);
  void logRecipe(IRecipe* r);
  void logFactory(IFactory* f);

  std::ostream& out;
  int level = 0;
  std::set<IRecipe*> open;  // recipes being printed on the current path
};

class CDisplayManuSink : public CRepManuSink {
 public:
  explicit CDisplayManuSink(std::ostream& out);
};

class CDisplaySerializer : public ISerial {
 public:
  explicit CDisplaySerializer(std::ostream& out) : out(out) {}
  bool OnBegin() override;
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveEnd() override;
  bool OnMarkEnd() override;
  bool OnCancel() override;
  bool OnEnd() override;

 private:
  void indent();

  std::ostream& out;
  int level = 0;
};
