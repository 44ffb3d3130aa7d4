#include "Unit1.h"

void TForm1::find()
{
    // FIXME: the find dialog comes with the find command.
}
