// Stand-in for the agent library (ObjAgent): the small interfaces an agent is handed — the news
// agent that hears about progress, the commentator that keeps the log notes, the drainer and the
// queryer of the synchronisation that runs the agent.
#pragma once

#include <string>
#include <vector>

#include "objmodel/CRefCount.h"
#include "objmodel/SmartPtr.h"
#include "platform/base/CString.h"

class INewsAgent : public virtual CRefCount {
 public:
  virtual void News(const CString& text) { (void)text; }
};

class CComentator : public virtual CRefCount {
 public:
  virtual void Note(const CString& text) { notes.emplace_back(text.GetString()); }
  virtual void Note(const CString& first, const CString& second) {
    notes.emplace_back(std::string(first.GetString()) + std::string(second.GetString()));
  }
  const std::vector<std::string>& Notes() const { return notes; }

 private:
  std::vector<std::string> notes;
};

class IDrainer : public virtual CRefCount {};
class IQueryer : public virtual CRefCount {};
