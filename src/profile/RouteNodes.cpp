#include "profile/RouteNodes.h"

namespace profile {

void DrawNodes(uint8_t, int, int, double&) {}
void ParseLevelMarkerCodes(std::string_view, std::string_view, std::string&, double&, double&, std::string&) {}
void NodeLabelExtentEnd(TNodeLabelExtent&) {}
void NodeLabelExtentStart(TNodeLabelExtent&) {}

}  // namespace profile
