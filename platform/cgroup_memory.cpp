// cgroup_memory.cpp -- the memory left under a Linux control group's limit,
// v1 or v2, read from the files the kernel keeps for the process's groups.

#include "cgroup_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "system.h"

namespace evaluate::detail
{

namespace
{

// Reads the whole of a small file; returns nothing where it cannot be read.
// Reads through a few hundred bytes of stack: it runs at the deepest
// bracket, on whatever stack the caller has.
std::optional<std::string> read_file(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    close(fd);
    if (n < 0)
        return std::nullopt;
    return text;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (std::size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        fields.push_back(text.substr(0, end));
    fields.push_back(text);
    return fields;
}

bool contains(const std::vector<std::string_view>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Parses a count of bytes as a control file holds it: decimal digits and a
// line end.
std::optional<std::uint64_t> bytes_in(std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::uint64_t bytes;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, bytes);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> bytes_in_file(const std::string& path)
{
    std::optional<std::string> text = read_file(path);
    return text ? bytes_in(*text) : std::nullopt;
}

// Finds where the group at path (as /proc/self/cgroup gives it) is, among
// the mounts of type that carry option. A mount may show only part of its
// hierarchy, as in a container: path must then lie within the part it shows.
std::optional<memory_group> find_group(std::string_view mountinfo,
                                       std::string_view type,
                                       std::string_view option,
                                       std::string_view path)
{
    for (std::string_view line : split(mountinfo, '\n')) {
        // ID, parent ID, device, root, mount point, options, optional fields,
        // "-", type, source, super options.
        std::vector<std::string_view> fields = split(line, ' ');
        if (fields.size() < 10)
            continue;
        auto dash = std::find(fields.begin() + 6, fields.end(), "-");
        if (fields.end() - dash < 4 || dash[1] != type ||
            (!option.empty() && !contains(split(dash[3], ','), option)))
            continue;
        std::string_view root = fields[3] == "/" ? "" : fields[3];
        if (!path.starts_with(root) || (path.size() > root.size() && path[root.size()] != '/'))
            continue;
        std::string_view below = path.substr(root.size());
        return memory_group{
            std::string(fields[4]), std::string(below == "/" ? "" : below), type == "cgroup2"};
    }
    return std::nullopt;
}

// Returns, for cgroup v1, the memory controller's limit on the group and
// those above it, less the group's usage.
std::uint64_t v1_memory_left(const std::string& group)
{
    std::optional<std::string> stat = read_file(group + "/memory.stat");
    std::optional<std::uint64_t> usage = bytes_in_file(group + "/memory.usage_in_bytes");
    if (!stat || !usage)
        return no_cgroup_memory_limit;
    constexpr std::string_view key = "hierarchical_memory_limit ";
    for (std::string_view line : split(*stat, '\n'))
        if (line.starts_with(key)) {
            std::optional<std::uint64_t> limit = bytes_in(line.substr(key.size()));
            return limit ? left_under(*limit, *usage) : no_cgroup_memory_limit;
        }
    return no_cgroup_memory_limit;
}

// Returns, for cgroup v2, the least left under any group's limit up to the
// top of the mount; a group's usage counts that of the groups below it. A
// group without a limit holds "max" in memory.max, and the top one has no
// such file: neither gives a count of bytes, so neither limits.
std::uint64_t v2_memory_left(const std::string& mount_point, std::string_view path)
{
    std::uint64_t left = no_cgroup_memory_limit;
    for (;; path = path.substr(0, path.rfind('/'))) {
        const std::string group = mount_point + std::string(path);
        std::optional<std::uint64_t> limit = bytes_in_file(group + "/memory.max");
        std::optional<std::uint64_t> usage = bytes_in_file(group + "/memory.current");
        if (limit && usage)
            left = std::min(left, left_under(*limit, *usage));
        if (path.empty())
            return left;
    }
}

}  // namespace

std::optional<memory_group> own_memory_group(const std::string& root)
{
    std::optional<std::string> groups = read_file(root + "/proc/self/cgroup");
    std::optional<std::string> mountinfo = read_file(root + "/proc/self/mountinfo");
    if (!groups || !mountinfo)
        return std::nullopt;

    // Reads lines of hierarchy ID, controllers and path.
    std::optional<std::string_view> v1_path, v2_path;
    for (std::string_view line : split(*groups, '\n')) {
        std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (second == line.npos)
            continue;
        std::string_view id = line.substr(0, first);
        std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string_view path = line.substr(second + 1);
        if (contains(split(controllers, ','), "memory"))
            v1_path = path;
        else if (id == "0" && controllers.empty())
            v2_path = path;
    }

    if (v1_path)
        return find_group(*mountinfo, "cgroup", "memory", *v1_path);
    if (v2_path)
        return find_group(*mountinfo, "cgroup2", "", *v2_path);
    return std::nullopt;
}

std::uint64_t cgroup_memory_left(const std::string& root)
{
    const std::optional<memory_group> group = own_memory_group(root);
    if (!group)
        return no_cgroup_memory_limit;
    return group->v2 ? v2_memory_left(root + group->mount_point, group->path)
                     : v1_memory_left(root + group->mount_point + group->path);
}

}  // namespace evaluate::detail
