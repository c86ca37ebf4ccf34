// The edit control's state and the functions its parts share: lines and places, the caret and
// typing, and painting each have a source file of their own; EditControl.cpp answers the messages.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Utf8Assembler.h"

namespace skarn::controls::edit {

constexpr size_t kDefaultLimit = 32767;

struct Line {
  size_t start;
  size_t end;   // before the break
  size_t next;  // start of the following line
};

struct EditState {
  std::string text;
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  HFONT font = nullptr;
  bool modified = false;
  bool focused = false;
  bool hasUndo = false;
  bool typing = false;  // the undo snapshot covers the typing still going on
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  std::vector<int> tabStops;  // pixels; empty: every 32 dialog units
  bool customRect = false;
  RECT format{};
  int leftMargin = 1, rightMargin = 1;
  int firstLine = 0;
  int xOffset = 0;
  char passwordChar = 0;
  Utf8Assembler pending;  // the bytes of a character still being typed
  bool tracking = false;
};

class EditMeasure;

// ---- characters, lines and places (EditLayout.cpp) ----
DWORD styleOf(HWND hwnd);
bool multiLine(HWND hwnd);
size_t charStart(const std::string& s, size_t i);
size_t nextChar(const std::string& s, size_t i);
size_t prevChar(const std::string& s, size_t i);
RECT formatRect(HWND hwnd, const EditState& st);
std::vector<Line> layout(HWND hwnd, const EditState& st, const EditMeasure& m);
size_t lineOf(const std::vector<Line>& lines, size_t offset);
int alignOffset(HWND hwnd, const RECT& fr, int width);
POINT positionOf(HWND hwnd, const EditState& st, const EditMeasure& m, const std::vector<Line>& lines,
                 size_t offset);
size_t offsetAt(HWND hwnd, const EditState& st, const EditMeasure& m, const std::vector<Line>& lines,
                POINT p);

// ---- the caret, the selection, keys and typing (EditTyping.cpp) ----
void notify(HWND hwnd, UINT code);
void placeCaret(HWND hwnd, EditState& st);
void changed(HWND hwnd, EditState& st);
void selectRange(HWND hwnd, EditState& st, size_t anchor, size_t caret);
std::string filtered(HWND hwnd, std::string s);
bool replaceSelection(HWND hwnd, EditState& st, std::string insert, bool typing, bool canUndo);
bool readOnly(HWND hwnd);
size_t wordStart(const std::string& s, size_t i);
size_t wordEnd(const std::string& s, size_t i);
void moveCaret(HWND hwnd, EditState& st, size_t to, bool extend);
void keyDown(HWND hwnd, EditState& st, WPARAM vk);
void typeChar(HWND hwnd, EditState& st, unsigned char c);

// ---- painting (EditPaint.cpp) ----
void paint(HWND hwnd, EditState& st);
LRESULT lineIndex(HWND hwnd, EditState& st, WPARAM which);

}  // namespace skarn::controls::edit
