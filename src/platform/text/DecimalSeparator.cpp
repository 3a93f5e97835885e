/*
 * Defines the shared decimal mark, '.' until other code assigns it.
 */
#include "platform/text/DecimalSeparator.h"

namespace text {
char DecimalSeparator = '.';
}
