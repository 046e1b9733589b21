// The process entry: the whole life of the client is appMain's.
#include "app/palvek.h"

int main(int argc, char** argv)
{
    // GLib 2.36 and newer register their types by themselves; Debian's is newer.
    return appMain(argc, argv);
}
