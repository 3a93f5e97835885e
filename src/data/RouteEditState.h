#pragma once
// The shared state of a route edit in progress lives in Program (AppendAtEnd, EditedIsLast, ...);
// this resets it from the main window's choice of route model.
namespace data {

// Clears AppendAtEnd and EditedIsLast, enables the route sheet's "Stałe wsp. PZ" and takes the
// route model from the main window's RGModel.
void ApplyRouteModel();

}  // namespace data
