#pragma once
// An EventSink that writes down every call as a short line, so tests can compare sequences.

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

class RecordingSink : public EventSink {
 public:
  std::vector<std::string> calls;
  // Runs inside OnMouseDown, for tests of handlers that pump or queue again.
  std::function<void()> on_mouse_down;

  void OnMouseDown(MouseButton button, int x, int y) override {
    calls.push_back("down " + Name(button) + " " + Position(x, y));
    if (on_mouse_down) on_mouse_down();
  }
  void OnMouseUp(MouseButton button, int x, int y) override {
    calls.push_back("up " + Name(button) + " " + Position(x, y));
  }
  void OnMouseMove(int x, int y) override { calls.push_back("move " + Position(x, y)); }
  void OnMouseWheel(int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
  void OnKeyDown(int key_code) override { calls.push_back("keydown " + std::to_string(key_code)); }
  void OnKeyUp(int key_code) override { calls.push_back("keyup " + std::to_string(key_code)); }
  void OnKeyPress(char character) override {
    calls.push_back("press " + std::to_string(static_cast<int>(character)));
  }
  void OnCloseRequest() override { calls.push_back("close"); }
  void OnFileDropped(const std::string& path_utf8) override {
    calls.push_back("drop " + path_utf8);
  }
  void OnMenuCommand(int command_id) override {
    calls.push_back("menu " + std::to_string(command_id));
  }
  // Answers with the calls so far, so a test can tell when a snapshot was taken.
  std::string OnSnapshot() override {
    calls.push_back("snapshot");
    return std::to_string(calls.size() - 1) + " calls before";
  }
  void OnRunEnd() override { calls.push_back("run end"); }
  void OnDisplayModeChanged(DisplayMode mode) override {
    calls.push_back("display " + std::to_string(static_cast<int>(mode)));
  }

 private:
  static std::string Name(MouseButton button) {
    switch (button) {
      case MouseButton::kLeft:
        return "left";
      case MouseButton::kRight:
        return "right";
      case MouseButton::kMiddle:
        return "middle";
    }
    return "?";
  }
  static std::string Position(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

}  // namespace tsumugi
