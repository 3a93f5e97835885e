#pragma once
// Values of the node at the start of the segment that ends at TrasaPom's current node, for the
// level computation: each reads the previous node and returns the cursor to the current one; on
// the profile's first point it gives the node's own value and the cursor does not move. Also the
// pipe-size label of a segment and the optional rounding of computed levels.
#include <string>

namespace compute {

double PrecedingNodeChainage();            // Mb
double PrecedingNodeDesignTerrain();       // RTp
double PrecedingNodePipeLevel();           // RN4
std::string PrecedingNodeEndLevelEntry();  // ORC4
double PrecedingNodeSizeDx();              // _Dx

// The pipe of the segment: the previous node's _ODn, _Typ, _Rodz, except where the previous node
// is a collector's first point without a size (then the current node's own).
void PrecedingSegmentPipe(double& size, std::string& type, std::string& kind);

// The segment's pipe-size label for drawings: the node's ODn, or the profile's (else the
// project's) default size; "¤" in front of a bare positive number; the decimal mark as ".".
std::string FormatDiameterLabel();

// A computed level to 0.01 m (halves to even) when the project's rounding switch (Az of the
// main set's project row, 1 or more) is on; else unchanged.
double RoundLevel(double value);

}  // namespace compute
