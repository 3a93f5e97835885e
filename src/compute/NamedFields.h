#pragma once
// Fields that a pass reaches by name on every row, found once per cursor: a route row has
// hundreds of names, and a pass over a profile asks for the same few dozen on every node.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/Cursor.h"

namespace compute {

class NamedFields {
 public:
  explicit NamedFields(std::vector<std::string> names) : names_(std::move(names)) {}

  // The cursor's fields in the order of the names; a missing name raises as FieldByName does.
  // Found again for another cursor, or when the cursor has built its fields again.
  const std::vector<tables::Field*>& Of(tables::Cursor& c) {
    if (&c != cursor_ || c.FieldsId() != fieldsId_ || fieldsId_ == 0) {
      fields_.clear();
      cursor_ = nullptr;
      for (const std::string& name : names_) fields_.push_back(&c.FieldByName(name));
      cursor_ = &c;
      fieldsId_ = c.FieldsId();
    }
    return fields_;
  }

 private:
  std::vector<std::string> names_;
  std::vector<tables::Field*> fields_;
  const tables::Cursor* cursor_ = nullptr;
  uint64_t fieldsId_ = 0;
};

}  // namespace compute
