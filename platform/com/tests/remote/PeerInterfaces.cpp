/*
 * Builds the dispatch descriptions of IPeerSink and IPeerTask and the two type libraries that hold
 * them. Each description and each library is a function-local static, built on the first call and
 * then shared by reference, so both libraries point to the same description objects.
 */
#include "platform/com/tests/remote/PeerInterfaces.h"

namespace {

const skarn::com::InterfaceDesc& DescribeIPeerSink() {
  using skarn::com::Param;
  // Dispatch id 1. answer is marked as the return value, so script callers get it as the result of
  // Notify.
  static const auto desc =
      skarn::com::InterfaceBuilder<IPeerSink>("IPeerSink")
          .Method<&IPeerSink::Notify>(1, "Notify", {Param("value"), Param::Retval("answer")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIPeerTask() {
  using skarn::com::Param;
  // Dispatch ids 1 to 3. ProcessId and OwnLibrary are read-only properties, and Run's result is
  // its return value.
  static const auto desc =
      skarn::com::InterfaceBuilder<IPeerTask>("IPeerTask")
          .Method<&IPeerTask::Run>(1, "Run", {Param("sink"), Param("value"), Param::Retval("result")})
          .PropGet<&IPeerTask::get_ProcessId>(2, "ProcessId", {Param("pid")})
          .PropGet<&IPeerTask::get_OwnLibrary>(3, "OwnLibrary", {Param("name")})
          .Build();
  return desc;
}

}  // namespace

const skarn::com::TypeLibDesc& PeerServerLib() {
  // The server library lists IPeerTask and one class, CLSID_PeerTask, whose interface is
  // IPeerTask.
  static const skarn::com::TypeLibDesc lib{
      LIBID_PeerServerLib,
      "PeerServerLib",
      1,
      0,
      0,
      "PeerServer 1.0 Type Library",
      {&DescribeIPeerTask()},
      {{CLSID_PeerTask, "PeerTask", "PeerTask Class", &DescribeIPeerTask()}}};
  return lib;
}

const skarn::com::TypeLibDesc& PeerClientLib() {
  // The client library holds only the callback interface and lists no class.
  static const skarn::com::TypeLibDesc lib{LIBID_PeerClientLib,           "PeerClientLib",       1, 0, 0,
                                           "PeerClient 1.0 Type Library", {&DescribeIPeerSink()}};
  return lib;
}
