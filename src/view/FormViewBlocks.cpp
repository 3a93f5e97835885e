#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "view/BlockDxfReader.h"
#include "view/FormView.h"

namespace view {

namespace fs = std::filesystem;

bool TFormView::LoadBlockDxf(std::string_view name) {
  // Block names come from project data: only a bare name inside the blocks folder is read.
  if (!cad::IsBareBlockName(name)) return false;
  const fs::path path = Out().BlockPath(name, ".dxf");
  // A folder, a pipe or a device under the block's name would fail the read or never end it.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxBlockDxfBytes) return false;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte more than the size taken tells a file that is still being written.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > size) return false;
    bytes.resize(got);
    cad::TDxfBlock block;
    block.Name = std::string(name);
    if (!ReadBlockDxf(bytes, block.Entities, Out().Found)) return false;
    Blocks.push_back(std::move(block));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace view
