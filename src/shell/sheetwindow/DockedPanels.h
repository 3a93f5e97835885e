#pragma once
// The main window's panels that a sheet window lays over its sheet: the three configuration
// windows, known by their groups, and the drawing generator's settings panel. The main window
// owns them; the sheet window asks for them through what it declares here.

namespace shell {

// The configuration windows' groups (the program's window groups 11 to 13).
inline constexpr int kGroupDrawingConfig = 11;
inline constexpr int kGroupOptions = 12;
inline constexpr int kGroupTableConfig = 13;

// Where the generator panel stands: on its own, or in the panel area of a sheet window.
enum class GeneratorDock { Undocked, Profile, Plan };

// The generator panel's logic as a sheet window's "Generator" button and scale use it.
class TSheetGenerator {
 public:
  // Docks the panel there and shows it.
  virtual void Dock(GeneratorDock where) = 0;
  virtual GeneratorDock Docked() const = 0;
  virtual bool Shown() const = 0;
  virtual void FormClose() = 0;
  // The plan's scale label follows the sheet's scale.
  virtual void RGSkalaClick() = 0;

 protected:
  ~TSheetGenerator() = default;
};

}  // namespace shell
