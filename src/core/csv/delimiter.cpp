#include "csv/delimiter.h"

namespace zentrip {

// One per thread, so that conversions on several threads never share it.
thread_local Delimiter G_Delimiter = Delimiter::Comma;

}  // namespace zentrip
