#pragma once

namespace data {

// A window that follows what the program's commands did to the project, listening while it lives.
// Each notice has an empty default: a window answers those that concern it, and a command tells
// whoever listens without asking which windows exist.
class TProgramListener {
 public:
  virtual ~TProgramListener() = default;
  // The current project's options were shown in the controls (a project read, made or chosen).
  virtual void ProjectOptionsShown() {}
  // A file's opening or appending is over, whatever came of it.
  virtual void FileOpenEnded() {}
  // The current profile was applied: another one chosen, or the same one shown again.
  virtual void CurrentProfileApplied() {}
};

}  // namespace data
