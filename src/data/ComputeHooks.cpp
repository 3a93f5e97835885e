/*
 * Holds the single ComputeHooks set, created at first use.
 */
#include "data/ComputeHooks.h"

namespace data {

ComputeHooks& Compute() {
  static ComputeHooks hooks;
  return hooks;
}

}  // namespace data
