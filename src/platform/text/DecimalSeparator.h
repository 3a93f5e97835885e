#pragma once
// The program-wide decimal mark of user values (the locale's separator). CAD files always get ".".
namespace text {
extern char DecimalSeparator;
}
