#pragma once
// Unit DataDBF: the events of the object, borehole and layer cursors (Obiekty, Odwierty, Warstwy):
// the objects list that follows the route, the protection of crossings found automatically, an
// edited row anchored to the route, contradictory level entries cleared, the hints about objects
// that shape the terrain, and the detail boxes of the boreholes and layers sheet.

namespace data {
class Program;
class TDM;
}
namespace ui {
class ShellServices;
}  // namespace data

namespace edit {

void AttachObjectEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);

// The N-number of the selected column of the objects sheet's grid on its current tab (DBGrid1,
// DBGrid2, DBGrid3 for tabs 0..2; 0 on any other), of the boreholes grid and of the layers grid.
int ObjectSheetSelectedField(data::Program& p);
int BoreholeSheetSelectedField(data::Program& p);
int LayerSheetSelectedField(data::Program& p);

// The field that takes the focus after an entry into field n of each grid (-1: none).
int NextObjectColumn(int n);
int NextBoreholeColumn(int n);
int NextLayerColumn(int n);
// Move the focus there, unless the demonstration runs, the grid's last key was Down or the column
// advance (CONFIG K5 for objects, K6 for boreholes and layers) is off.
void AdvanceObjectColumn(data::Program& p, int n);
void AdvanceBoreholeColumn(data::Program& p, int n);
void AdvanceLayerColumn(data::Program& p, int n);

// The detail boxes of the boreholes and layers sheet filled from the current row.
void ShowBoreholeDetails(data::Program& p);
void ShowLayerDetails(data::Program& p);

}  // namespace edit
