#include "csv/delimiter.h"

namespace zentrip {

Delimiter G_Delimiter = Delimiter::Comma;

}  // namespace zentrip
