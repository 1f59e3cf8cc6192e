// A file of the program's own name written whole in a folder that the
// caller named: nothing that stands at the name is followed.
#include <cerrno>

#include "gridcheck.h"

int write_file_in(const char *folder, const char *name, file_writer write, const void *what)
{
	char path[PATH_ROOM];
	if (!join_path(path, sizeof path, folder, name))
		return ENAMETOOLONG;
	return write_whole_file(path, false, write, what);
}
