#pragma once
// What a program tells its windows a command changed, heard as a window hears it.
#include <functional>
#include <utility>
#include <vector>

#include "data/Program.h"
#include "data/ProgramListener.h"

namespace testsupport {

class ChangesHeard : public data::TProgramListener {
 public:
  explicit ChangesHeard(data::Program& p, std::function<void(const data::TChanges&)> then = {})
      : p_(p), then_(std::move(then)) {
    p_.AddListener(this);
  }
  ~ChangesHeard() override { p_.RemoveListener(this); }
  ChangesHeard(const ChangesHeard&) = delete;
  ChangesHeard& operator=(const ChangesHeard&) = delete;

  void ProgramChanged(const data::TChanges& changes) override {
    Told.push_back(changes);
    if (then_) then_(changes);
  }
  // How many notices named the change.
  int Count(bool data::TChanges::*what) const {
    int n = 0;
    for (const data::TChanges& c : Told) n += (c.*what) ? 1 : 0;
    return n;
  }

  std::vector<data::TChanges> Told;

 private:
  data::Program& p_;
  std::function<void(const data::TChanges&)> then_;
};

}  // namespace testsupport
