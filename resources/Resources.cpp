#include "Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares the registration function in the enclosing scope, so
// this function stays in the global namespace.
void initResources()
{
    Q_INIT_RESOURCE(resources);
}
