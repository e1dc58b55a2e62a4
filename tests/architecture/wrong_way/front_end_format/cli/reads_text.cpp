// A command line that calls the text reader itself; the delimiter, the
// user's choice, it may know.
#include "csv/delimiter.h"
#include "csv/text_reader.h"
