// External programs (components of kind 2): a program started with its registered arguments.
// The arguments are a template split into arguments first; then every "%USERNAME%" in each
// argument becomes the current user's name and every "%USERPATH%" the data path ("Core" "Path"),
// a backslash and the user's folder. A name or path with blanks or quotes therefore stays one
// argument and never becomes a switch.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"

class CExternalProgram {
 public:
  // The argument vector: the program, then the template's arguments with their tokens replaced.
  static std::vector<std::string> BuildArguments(const CString& program, const CString& argumentTemplate,
                                                 const CString& userName, const CString& userPath);

  // "%USERPATH%": the data path, a backslash and the user's folder.
  static CString UserPath(const CString& dataPath, const CString& userFolder) {
    return dataPath + "\\" + userFolder;
  }

  // Starts the program (inherited handles, normal priority, default show state) and waits up to
  // 10 s for it to become idle. A failure shows message 7 with the program and the system error
  // code and answers FALSE.
  static BOOL Start(const CString& program, const CString& argumentTemplate, const CString& userName,
                    const CString& userPath);
};
