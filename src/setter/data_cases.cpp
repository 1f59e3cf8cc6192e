// The cases of a package: every input below data/sample and data/secret,
// the two folders of cases that a judge runs, in folders of any depth, as
// both the legacy and the 2025-09 formats lay them out. The folders of
// cases meant to be refused (invalid_input and the like) are not looked in.
// The cases are sorted by the bytes of their paths, so that every run lists
// them in one order, whatever order the system reads a folder in.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "setter.h"

namespace setter {

static const char *const CASE_GROUPS[] = {"sample", "secret"};
static const char DATA_FOLDER_NAME[] = "data";
static const char INPUT_EXTENSION[] = ".in";
// Folders nested deeper than this below a group are taken for a loop of links.
constexpr int FOLDER_DEPTH_MAX = 32;

static char data_path[PATH_ROOM];
static char name_pool[CASE_NAMES_MAX];
static size_t pool_used;
static const char *case_names[CASE_MAX];
static int case_total;

static bool is_folder(const char *path)
{
	struct stat status;
	return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

static void join_path(char *path, size_t size, const char *folder, const char *name)
{
	const int len = snprintf(path, size, "%s/%s", folder, name);
	if (len < 0 || static_cast<size_t>(len) >= size)
		fail("The path %s/%s is longer than %zu bytes", folder, name, size - 1);
}

// The folder as given, without the slashes that may end it.
static void keep_folder(const char *dir)
{
	const int len = snprintf(data_path, sizeof data_path, "%s", dir);
	if (len < 0 || static_cast<size_t>(len) >= sizeof data_path)
		fail("The path %s is longer than %zu bytes", dir, sizeof data_path - 1);
	for (size_t end = strlen(data_path); end > 1 && data_path[end - 1] == '/'; --end)
		data_path[end - 1] = '\0';
}

const char *find_data_folder(const char *dir)
{
	static char folder[PATH_ROOM];
	if (!is_folder(dir))
		fail("%s is no folder", dir);
	keep_folder(dir);
	join_path(folder, sizeof folder, data_path, DATA_FOLDER_NAME);
	if (is_folder(folder)) {
		keep_folder(folder);
		return data_path;
	}
	for (const char *group : CASE_GROUPS) {
		join_path(folder, sizeof folder, data_path, group);
		if (is_folder(folder))
			return data_path;
	}
	fail("%s is no problem package: it holds no data folder, and no sample or secret folder of a data folder", dir);
}

static bool is_input_name(const char *name)
{
	const size_t len = strlen(name);
	const size_t extension_len = sizeof INPUT_EXTENSION - 1;
	return len > extension_len && strcmp(name + len - extension_len, INPUT_EXTENSION) == 0;
}

// Keeps the case of the input at relative, its extension left off.
static void add_case(const char *relative)
{
	if (case_total == CASE_MAX)
		fail("The package has more than %d cases", CASE_MAX);
	const size_t len = strlen(relative) - (sizeof INPUT_EXTENSION - 1);
	if (len + 1 > sizeof name_pool - pool_used)
		fail("The names of the package's cases take more than %zu bytes", sizeof name_pool);
	char *name = name_pool + pool_used;
	memcpy(name, relative, len);
	name[len] = '\0';
	pool_used += len + 1;
	case_names[case_total++] = name;
}

// Looks through the folder at relative below the data folder, and the
// folders in it. An input that cannot even be looked at is still a case,
// which its check reports as unreadable.
static void walk_folder(const char *relative, int depth)
{
	char folder[PATH_ROOM];
	join_path(folder, sizeof folder, data_path, relative);
	if (depth > FOLDER_DEPTH_MAX)
		fail("The folder %s lies deeper than %d folders below its group", folder, FOLDER_DEPTH_MAX);
	DIR *listing = opendir(folder);
	if (listing == nullptr)
		fail("Can't read the folder %s: %s", folder, strerror(errno));
	char child[PATH_ROOM];
	char path[PATH_ROOM];
	for (const dirent *entry = readdir(listing); entry != nullptr; entry = readdir(listing)) {
		if (entry->d_name[0] == '.')
			continue;
		join_path(child, sizeof child, relative, entry->d_name);
		join_path(path, sizeof path, data_path, child);
		if (is_folder(path))
			walk_folder(child, depth + 1);
		else if (is_input_name(entry->d_name))
			add_case(child);
	}
	closedir(listing);
}

static bool name_before(const char *a, const char *b)
{
	return strcmp(a, b) < 0;
}

int collect_cases()
{
	case_total = 0;
	pool_used = 0;
	for (const char *group : CASE_GROUPS) {
		char path[PATH_ROOM];
		join_path(path, sizeof path, data_path, group);
		if (is_folder(path))
			walk_folder(group, 0);
	}
	std::sort(case_names, case_names + case_total, name_before);
	return case_total;
}

const char *case_name(int index)
{
	return case_names[index];
}

void case_file(char *path, size_t size, int index, const char *extension)
{
	const int len = snprintf(path, size, "%s/%s%s", data_path, case_names[index], extension);
	if (len < 0 || static_cast<size_t>(len) >= size)
		fail("The path of the case %s is longer than %zu bytes", case_names[index], size - 1);
}

} // namespace setter
