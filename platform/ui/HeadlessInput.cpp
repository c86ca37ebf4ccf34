// The headless display's input for tests: the input queue, with clicks, drags and chords made of
// its presses and moves.
#include "platform/ui/Headless.h"
#include "platform/ui/InputQueue.h"

namespace skarn {

namespace {
// Converts by numeric value, so both enums must keep Left 0, Right 1 and Middle 2.
InputQueue::Button queueButton(Headless::Button button) {
  return static_cast<InputQueue::Button>(button);
}
}  // namespace

void Headless::moveMouse(int x, int y) {
  InputQueue::moveMouse(x, y);
}

void Headless::mouseDown(Button button) {
  InputQueue::mouseDown(queueButton(button));
}

void Headless::mouseUp(Button button) {
  InputQueue::mouseUp(queueButton(button));
}

// Queues the move, press and release in that order, so the press lands at (x, y).
void Headless::click(int x, int y, Button button) {
  moveMouse(x, y);
  mouseDown(button);
  mouseUp(button);
}

// Queues two full clicks at the same point with nothing between them.
void Headless::doubleClick(int x, int y) {
  click(x, y);
  click(x, y);
}

// Left button only. Intermediate points use integer division and the last step lands exactly on
// `to`: 0 to 10 in 4 steps gives 2, 5, 7, 10. Any steps below 1 becomes a single jump.
void Headless::drag(POINT from, POINT to, int steps) {
  moveMouse(from.x, from.y);
  mouseDown(Left);
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i)
    moveMouse(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  mouseUp(Left);
}

void Headless::wheel(int delta) {
  InputQueue::wheel(delta);
}

HWND Headless::closeWindow(HWND top) {
  return InputQueue::closeWindow(top);
}

void Headless::keyDown(int virtualKey) {
  InputQueue::keyDown(virtualKey);
}

void Headless::keyUp(int virtualKey) {
  InputQueue::keyUp(virtualKey);
}

void Headless::pressKey(int virtualKey) {
  InputQueue::pressKey(virtualKey);
}

void Headless::chord(std::initializer_list<int> modifiers, int virtualKey) {
  for (int m : modifiers) keyDown(m);
  pressKey(virtualKey);
  // Modifiers are released in reverse order of pressing, so the first one held is let go last.
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) keyUp(*it);
}

void Headless::typeText(std::string_view text) {
  InputQueue::typeText(text);
}

void Headless::compose(std::string_view text) {
  InputQueue::compose(text);
}

void Headless::holdComposition(std::string_view held) {
  InputQueue::holdComposition(held);
}

}  // namespace skarn
