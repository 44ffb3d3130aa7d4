#include "TRichEdit.h"
