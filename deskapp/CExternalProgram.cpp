/*
 * Launches a configured external program with arguments built from a template. %USERNAME% and
 * %USERPATH% in the template are filled with the user's values. BuildArguments splits the template
 * into arguments, replaces the tokens in each, and puts the program first. Start joins these into
 * one command line, waits briefly for the new process to become idle, and shows a message with the
 * error code when the start fails.
 */
#include "deskapp/CExternalProgram.h"

#include "deskapp/DeskAppResource.h"
#include "platform/base/CommandLine.h"
#include "platform/base/Process.h"

namespace {

constexpr DWORD kIdleWaitMs = 10000;

// One pass over the argument, so a replaced value is never searched for tokens again.
std::string ReplaceTokens(std::string_view argument, const std::string& userName,
                          const std::string& userPath) {
  // Tokens match case-sensitively. A value containing a token text, such as a path holding
  // "%USERNAME%", is copied as it is.
  static constexpr std::string_view kName = "%USERNAME%", kPath = "%USERPATH%";
  std::string out;
  for (size_t i = 0; i < argument.size();) {
    if (argument.substr(i).starts_with(kName)) {
      out += userName;
      i += kName.size();
    } else if (argument.substr(i).starts_with(kPath)) {
      out += userPath;
      i += kPath.size();
    } else {
      out += argument[i++];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> CExternalProgram::BuildArguments(const CString& program,
                                                          const CString& argumentTemplate,
                                                          const CString& userName, const CString& userPath) {
  std::vector<std::string> arguments{program.GetString()};
  for (const std::string& argument : skarn::CommandLine::splitArguments(argumentTemplate.GetString()))
    arguments.push_back(ReplaceTokens(argument, userName.GetString(), userPath.GetString()));
  return arguments;
}

BOOL CExternalProgram::Start(const CString& program, const CString& argumentTemplate, const CString& userName,
                             const CString& userPath) {
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::string commandLine =
      skarn::CommandLine::join(BuildArguments(program, argumentTemplate, userName, userPath));
  // An empty template passes no command line at all, so the program gets no arguments, not even
  // its own name.
  BOOL started = argumentTemplate.IsEmpty()
                     ? ::CreateProcess(program, nullptr, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                                       nullptr, nullptr, &startup, &process)
                     : ::CreateProcess(program, commandLine.c_str(), nullptr, nullptr, TRUE,
                                       NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
  DWORD error = started ? ERROR_SUCCESS : ::GetLastError();
  if (started) {
    DWORD exitCode = 0;
    // The wait runs only while the process is still alive, blocking the caller for up to
    // kIdleWaitMs. A WAIT_FAILED whose error is ERROR_INVALID_HANDLE still counts as started.
    if (::GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == STILL_ACTIVE &&
        ::WaitForInputIdle(process.hProcess, kIdleWaitMs) == WAIT_FAILED &&
        ::GetLastError() != ERROR_INVALID_HANDLE) {
      error = ::GetLastError();
      started = FALSE;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  if (!started) {
    CString code, text;
    code.Format("%lu", static_cast<unsigned long>(error));
    // The program replaces %1 and the decimal error code %2 in IDS_PROGRAM_START_FAILED.
    AfxFormatString2(text, IDS_PROGRAM_START_FAILED, program, code);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
  return started;
}
