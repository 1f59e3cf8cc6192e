// The cases of a package: every input below the folders of cases of its
// data folder, in folders of any depth, as both the legacy and the 2025-09
// formats lay them out: sample and secret, which a judge runs, and the
// folders whose cases test the validators (invalid_input and the like),
// which the 2025-09 format adds and the legacy format does not have. The
// legacy judges do not run them, so a legacy package that holds one has
// them checked all the same, by their folder's name alone, as a package on
// its way to the newer format does. An answer with no input beside it is a
// case of its own, whose check says so. The cases are sorted by the bytes
// of their paths, so that every run lists them in one order, whatever order
// the system reads a folder in.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "setter.h"

namespace setter {

struct case_group {
	const char *folder;
	case_purpose purpose;
};
static const case_group CASE_GROUPS[] = {
    {"sample", CASE_JUDGED},
    {"secret", CASE_JUDGED},
    {"invalid_input", CASE_INVALID_INPUT},
    {"invalid_answer", CASE_INVALID_ANSWER},
    {"invalid_output", CASE_INVALID_OUTPUT},
    {"valid_output", CASE_VALID_OUTPUT},
};
// The groups that make a folder a data folder, when it is given itself.
constexpr int JUDGED_GROUPS = 2;
static const char DATA_FOLDER_NAME[] = "data";

// A case's place in the package: its name, what its group is for, and
// whether only its answer is there.
struct case_entry {
	const char *name;
	case_purpose purpose;
	bool stray;
};

static char data_path[PATH_ROOM];
static char name_pool[CASE_NAMES_MAX];
static size_t pool_used;
static case_entry cases[CASE_MAX];
static int case_total;

// Whether path is a folder, or else why not: errno, ENOTDIR where it is
// there but no folder.
static bool is_folder(const char *path)
{
	struct stat status;
	if (stat(path, &status) != 0)
		return false;
	errno = ENOTDIR;
	return S_ISDIR(status.st_mode);
}

static void join_or_fail(char *path, size_t size, const char *folder, const char *name)
{
	if (!join_path(path, size, folder, name))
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
		fail("%s is no folder: %s", dir, strerror(errno));
	keep_folder(dir);
	join_or_fail(folder, sizeof folder, data_path, DATA_FOLDER_NAME);
	if (is_folder(folder)) {
		keep_folder(folder);
		return data_path;
	}
	for (int group = 0; group < JUDGED_GROUPS; ++group) {
		join_or_fail(folder, sizeof folder, data_path, CASE_GROUPS[group].folder);
		if (is_folder(folder))
			return data_path;
	}
	fail("%s is no problem package: it holds no data folder, and no sample or secret folder of a data folder", dir);
}

static const char INPUT_EXTENSION[] = ".in";
static const char ANSWER_EXTENSION[] = ".ans";

static bool has_extension(const char *name, const char *extension)
{
	const size_t len = strlen(name);
	const size_t extension_len = strlen(extension);
	return len > extension_len && strcmp(name + len - extension_len, extension) == 0;
}

// Keeps the case of the file at relative, its extension left off.
static void add_case(const char *relative, const char *extension, case_purpose purpose, bool stray)
{
	if (case_total == CASE_MAX)
		fail("The package has more than %d cases", CASE_MAX);
	const size_t len = strlen(relative) - strlen(extension);
	if (len + 1 > sizeof name_pool - pool_used)
		fail("The names of the package's cases take more than %zu bytes", sizeof name_pool);
	char *name = name_pool + pool_used;
	memcpy(name, relative, len);
	name[len] = '\0';
	pool_used += len + 1;
	cases[case_total++] = {name, purpose, stray};
}

// Whether the answer at path has an input beside it that the walk takes
// for a case: a name that is there, even as a link to nothing, and is no
// folder.
static bool has_input_beside(const char *path)
{
	char input[PATH_ROOM];
	const size_t stem = strlen(path) - (sizeof ANSWER_EXTENSION - 1);
	const int len = snprintf(input, sizeof input, "%.*s%s", static_cast<int>(stem), path, INPUT_EXTENSION);
	if (len < 0 || static_cast<size_t>(len) >= sizeof input)
		return false;
	struct stat status;
	return lstat(input, &status) == 0 && !is_folder(input);
}

// Folders nested deeper than this below a group are taken for a loop of links.
constexpr int FOLDER_DEPTH_MAX = 32;

// The folder's next entry, or null at its end: a listing that fails part of
// the way through would leave cases out unseen.
static const dirent *next_entry(DIR *listing, const char *folder)
{
	errno = 0;
	const dirent *entry = readdir(listing);
	if (entry == nullptr && errno != 0)
		fail("Can't read the folder %s: %s", folder, strerror(errno));
	return entry;
}

// Looks through the folder at relative below the data folder, and the
// folders in it. An input that cannot even be looked at is still a case,
// which its check reports as unreadable.
static void walk_folder(const char *relative, int depth, case_purpose purpose)
{
	char folder[PATH_ROOM];
	join_or_fail(folder, sizeof folder, data_path, relative);
	if (depth > FOLDER_DEPTH_MAX)
		fail("The folder %s lies deeper than %d folders below its group", folder, FOLDER_DEPTH_MAX);
	DIR *listing = opendir(folder);
	if (listing == nullptr)
		fail("Can't read the folder %s: %s", folder, strerror(errno));
	char child[PATH_ROOM];
	char path[PATH_ROOM];
	for (const dirent *entry = next_entry(listing, folder); entry != nullptr; entry = next_entry(listing, folder)) {
		if (entry->d_name[0] == '.')
			continue;
		join_or_fail(child, sizeof child, relative, entry->d_name);
		join_or_fail(path, sizeof path, data_path, child);
		if (is_folder(path))
			walk_folder(child, depth + 1, purpose);
		else if (has_extension(entry->d_name, INPUT_EXTENSION))
			add_case(child, INPUT_EXTENSION, purpose, false);
		else if (has_extension(entry->d_name, ANSWER_EXTENSION) && !has_input_beside(path))
			add_case(child, ANSWER_EXTENSION, purpose, true);
	}
	closedir(listing);
}

static bool name_before(const case_entry &a, const case_entry &b)
{
	return strcmp(a.name, b.name) < 0;
}

int collect_cases()
{
	case_total = 0;
	pool_used = 0;
	for (const case_group &group : CASE_GROUPS) {
		char path[PATH_ROOM];
		join_or_fail(path, sizeof path, data_path, group.folder);
		if (is_folder(path))
			walk_folder(group.folder, 0, group.purpose);
	}
	std::sort(cases, cases + case_total, name_before);
	return case_total;
}

const char *case_name(int index)
{
	return cases[index].name;
}

case_purpose case_purpose_of(int index)
{
	return cases[index].purpose;
}

bool case_is_stray(int index)
{
	return cases[index].stray;
}

const char *group_folder(case_purpose purpose)
{
	for (const case_group &group : CASE_GROUPS)
		if (group.purpose == purpose)
			return group.folder;
	return "";
}

void case_file(char *path, size_t size, int index, const char *extension)
{
	const int len = snprintf(path, size, "%s/%s%s", data_path, cases[index].name, extension);
	if (len < 0 || static_cast<size_t>(len) >= size)
		fail("The path of the case %s is longer than %zu bytes", cases[index].name, size - 1);
}

} // namespace setter
