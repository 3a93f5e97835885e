#pragma once
// What the drawing benchmarks share: a data folder of their own with the shipped settings and a
// blocks folder, the program over it, and the drawing output and the profile sheet over the two
// views installed as a run finds them. Each benchmark fills its project between the two steps.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "BenchProgram.h"
#include "cad/DrawingOutput.h"
#include "data/Program.h"
#include "edit/Install.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace bench {

class DrawingProject {
 protected:
  explicit DrawingProject(const std::string& name) : folder_(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(folder_);
    WriteTemplates(folder_, Templates::Shipped);
    std::filesystem::create_directories(folder_ / "RYSUNEK" / "BLOKI");
    program_ = std::make_unique<data::Program>(folder_);
    edit::AttachTableEvents(*program_, ui::Shell());
  }
  ~DrawingProject() {
    scopedSheet_.reset();
    sheet_.reset();
    scopedOutput_.reset();
    program_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  DrawingProject(const DrawingProject&) = delete;
  DrawingProject& operator=(const DrawingProject&) = delete;

  // The output over the program's drawing configuration, and the sheet, installed.
  void InstallSheet() {
    output_.SetConfig(program_->DrawingConfig.get());
    scopedOutput_ = std::make_unique<cad::ScopedOutput>(output_);
    profileView_.BindOutput(&output_);
    planView_.BindOutput(&output_);
    sheet_ = std::make_unique<profile::TProfileSheet>(*program_, profileView_, planView_);
    scopedSheet_ = std::make_unique<profile::ScopedSheet>(*sheet_);
  }

  std::filesystem::path folder_;
  std::unique_ptr<data::Program> program_;
  cad::TDrawingOutput output_;
  std::unique_ptr<cad::ScopedOutput> scopedOutput_;
  view::TFormView profileView_{view::kProfileViewMode};
  view::TFormView planView_{view::kPlanViewMode};
  std::unique_ptr<profile::TProfileSheet> sheet_;
  std::unique_ptr<profile::ScopedSheet> scopedSheet_;
};

}  // namespace bench
