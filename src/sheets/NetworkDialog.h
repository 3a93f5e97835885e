#pragma once
// Unit DialEdit: the network sheet's input dialog without its window — what the sheet asks for,
// how the number fields keep their values possible while the user types, and the answer the sheet
// reads back. A cancel is a flag of the answer, never a text the user might also type.
#include <cstdint>
#include <string>

namespace data {
class Program;
}

namespace sheets::network {

// What the sheet sets before it shows the dialog.
struct NetworkDialogRequest {
  std::string LabelText = "Podaj ...";  // the prompt above
  std::string LabelInfo = "---";        // right-aligned, before the text edit
  bool ShowText = true;                 // PanelEdit1
  bool ShowNumbers = false;             // PanelSpinEdit
  bool ShowCancel = true;               // "&Anuluj"
  int32_t Project = 1, Collector = 1, Branch = 0, Connection = 0;
};

// The answer: the typed text and the four numbers; Cancelled after "&Anuluj" (or closing the
// window), whatever was typed.
struct NetworkDialogAnswer {
  bool Cancelled = true;
  std::string Text;
  int32_t Project = 1, Collector = 1, Branch = 0, Connection = 0;
};

enum class NetworkDialogFocus { Text, Collector, None };

// The dialog's state between show and close; the window forwards the user's edits here.
class NetworkDialogState {
 public:
  // Limits of the number fields: the file's last project number, and the highest collector
  // number of a project.
  struct Limits {
    virtual ~Limits() = default;
    virtual int32_t LastProject() = 0;
    virtual int32_t HighestCollector(int32_t project) = 0;
  };

  NetworkDialogState(const NetworkDialogRequest& request, Limits& limits);

  NetworkDialogFocus InitialFocus() const;
  // Left and top of a dialog `width` wide beside a sheet at (left, top) `sheetWidth` wide: its
  // right edge on the sheet's, 50 pixels below the sheet's top.
  static std::pair<int, int> Placement(int sheetLeft, int sheetTop, int sheetWidth, int width);

  void SetText(std::string text) { answer_.Text = std::move(text); }
  // Each returns the value the field shows afterwards.
  int32_t SetProject(int32_t value);
  int32_t SetCollector(int32_t value);
  int32_t SetBranch(int32_t value);
  int32_t SetConnection(int32_t value);

  NetworkDialogAnswer Accept() const;
  NetworkDialogAnswer Cancel() const;
  const NetworkDialogAnswer& Current() const { return answer_; }

 private:
  NetworkDialogRequest request_;
  Limits& limits_;
  NetworkDialogAnswer answer_;
};

// The limits over the program's project and profile tables.
class ProgramDialogLimits : public NetworkDialogState::Limits {
 public:
  explicit ProgramDialogLimits(data::Program& p) : p_(p) {}
  int32_t LastProject() override;
  // Moves the auxiliary project cursor to the project, as the dialog does.
  int32_t HighestCollector(int32_t project) override;

 private:
  data::Program& p_;
};

}  // namespace sheets::network
