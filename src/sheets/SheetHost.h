#pragma once
// What the network and route sheets ask of the main window that makes them: the main window
// implements it and hands itself to the sheet, which calls it directly. A sheet made without one
// (alone, in a test) does none of it.

namespace sheets {

class SheetHost {
 public:
  // The help sheet the main window shows (its spinner), and that sheet set for the page shown.
  virtual int HelpSheet() const = 0;
  virtual void SetHelpSheet(int sheet) = 0;
  // The help callouts of the sheet set laid out again.
  virtual void ShowHelpSheet() = 0;
  // The plan window opened, or brought forward when open.
  virtual void ShowPlanWindow() = 0;
  // The plan window's on-sheet editor released when it is on.
  virtual void SwitchPlanEditorOff() = 0;
  // The node-type picker popped up at a screen point.
  virtual void PopNodePicker(int x, int y) = 0;

 protected:
  ~SheetHost() = default;
};

}  // namespace sheets
