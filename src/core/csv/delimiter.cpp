#include "csv/delimiter.h"

namespace zentrip {

Delimiter G_Delimiter = Delimiter::Comma;

char FieldSeparator() {
    return G_Delimiter == Delimiter::Semicolon ? ';' : ',';
}

char DecimalSeparator() {
    return G_Delimiter == Delimiter::Semicolon ? ',' : '.';
}

}  // namespace zentrip
