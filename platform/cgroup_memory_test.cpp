// cgroup_memory_test.cpp -- the memory left under a control group's limit,
// read from fixture trees of proc files and mounted groups' files.

#include "platform/cgroup_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "scratch_dir.h"

using namespace evaluate::detail;

namespace
{

// The largest 64-bit value stands for "no limit found". The v1 case with no limit set does not
// expect it: there the kernel's huge number is read as an ordinary limit and the usage is taken
// off it.
constexpr std::uint64_t none = no_cgroup_memory_limit;
// Expected values are written in this unit, while the control files hold plain bytes: 33554432 is
// 32 of these.
constexpr std::uint64_t MiB = 1 << 20;

// The parser counts fields by single spaces, so the spacing matters. Field 3, "/", is the part of
// the hierarchy shown, and field 4 is the mount point. The "-" is looked for from field 6 on, so
// the optional "shared:12" may stand before it or be left out, as some fixtures do. After it come
// the type, the source and the super options, where "memory" must appear for v1. This string must
// stay above hybrid_mounts, which copies it during initialization.
const std::string v1_mount =
    "35 31 0:32 / /sys/fs/cgroup/memory rw,nosuid,nodev,noexec,relatime shared:12 - cgroup "
    "cgroup rw,memory\n";
// The type cgroup2 is what selects this line: the v2 lookup asks for no option, so the super
// options are not examined. A search for a v1 memory mount passes over it because the type
// differs, even where v1 group files exist in the tree.
const std::string v2_mount =
    "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// A hybrid system: v1 controllers, and a v2 hierarchy that has none of them.
const std::string hybrid_mounts =
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n" + v1_mount +
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// Builds a memory.stat whose limit line stands between others, so the reader has to find it by its
// key. The memsw line begins with the same letters, "hierarchical_mem", and must not be taken for
// it. The limit is text rather than a number so that a case can pass something malformed: "32M"
// stops the parse at the M, and a count with anything left over is rejected.
std::string v1_stat(const std::string& limit)
{
    return "cache 778240\nrss 1781760\nhierarchical_memory_limit " + limit +
           "\nhierarchical_memsw_limit 9223372036854771712\ntotal_rss 1781760\n";
}

// One case: a tree of files to lay out under an empty root, and the answer expected from it. Cases
// share no files, so each must list everything its lookup needs.
struct fixture {
    // Shown in messages only. No name generator is given to the suites, so the tests themselves
    // are numbered by position, and inserting a case renumbers those after it.
    std::string name;
    // Leaving a path out is a case in itself, since an absent file and an empty one take different
    // routes: without proc/self/cgroup the function gives up at once, while an empty one is split
    // into a single line with no colons, which is skipped. Both end with no limit.
    std::map<std::string, std::string> files;  // path below the root: contents
    std::uint64_t left;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of fixture.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const fixture& f, std::ostream* out)
{
    *out << f.name;
}

// Holds no state of its own. The v1, v2 and hybrid suites below all feed the single test that
// follows, so a new case needs only a new fixture.
class cgroup_memory_test : public testing::TestWithParam<fixture>
{
};

// Writes the whole tree first and then asks once, because the function reads the files during the
// call. The scratch directory takes the place of the system's root, so the machine's own groups do
// not affect the result.
TEST_P(cgroup_memory_test, gives_the_memory_left)
{
    scratch_dir root;
    for (const auto& [path, contents] : GetParam().files) {
        // The fixture's paths must be relative: joining a path that starts with a slash would
        // discard the scratch root and name a file on the real system.
        std::filesystem::path file = root.path() / path;
        // Several files share a directory, and creating one that already exists is not an error,
        // so the order of the map does not matter.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of this statement, which flushes the contents
        // before they are read back. Binary mode keeps each line end as the single "\n" the parser
        // strips.
        std::ofstream(file, std::ios::binary) << contents;
    }
    EXPECT_EQ(cgroup_memory_left(root.path().string()), GetParam().left);
}

// Where the lookup should arrive for the group /jobs/a: the mount point from v1_mount followed by
// the group's path, here without the leading slash and with a closing one so that a file name can
// be appended.
const std::string v1_group = "sys/fs/cgroup/memory/jobs/a/";

// The basic case has 33554432 - 1048576 = 32505856 bytes left, or 31 MiB; its mounts list the cpu
// hierarchy first, which is passed over for lack of the memory option. Usage of 33 MiB against a
// limit of 32 must give 0, not a wrapped difference. /docker/f00dd begins with the mounted root
// /docker/f00d, but the next character is not a slash, so it is a different group and no limit is
// found. A usage of "-1" fails to parse, as an unsigned count takes no sign.
INSTANTIATE_TEST_SUITE_P(
    v1,
    cgroup_memory_test,
    testing::Values(
        fixture{"limit less usage",
                {{"proc/self/cgroup", "5:cpu:/\n4:memory:/jobs/a\n0::/\n"},
                 {"proc/self/mountinfo", hybrid_mounts},
                 {v1_group + "memory.stat", v1_stat("33554432")},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                31 * MiB},
        fixture{"controllers sharing a hierarchy",
                {{"proc/self/cgroup", "4:cpu,memory:/jobs/a\n"},
                 {"proc/self/mountinfo",
                  "35 31 0:32 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,cpu,memory\n"},
                 {v1_group + "memory.stat", v1_stat("33554432")},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                31 * MiB},
        fixture{"usage beyond the limit",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", v1_stat("33554432")},
                 {v1_group + "memory.usage_in_bytes", "34603008\n"}},
                0},
        fixture{"no limit set",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", v1_stat("9223372036854771712")},
                 {v1_group + "memory.usage_in_bytes", "4096\n"}},
                9223372036854771712 - 4096},
        // In a container the mount shows only the container's own group.
        fixture{"mount of part of the hierarchy",
                {{"proc/self/cgroup", "4:memory:/docker/f00d\n"},
                 {"proc/self/mountinfo",
                  "35 31 0:32 /docker/f00d /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
                 {"sys/fs/cgroup/memory/memory.stat", v1_stat("67108864")},
                 {"sys/fs/cgroup/memory/memory.usage_in_bytes", "0\n"}},
                64 * MiB},
        fixture{"group outside the mounted part",
                {{"proc/self/cgroup", "4:memory:/docker/f00dd\n"},
                 {"proc/self/mountinfo",
                  "35 31 0:32 /docker/f00d /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
                 {"sys/fs/cgroup/memory/d/memory.stat", v1_stat("67108864")},
                 {"sys/fs/cgroup/memory/d/memory.usage_in_bytes", "0\n"}},
                none},
        fixture{"memory controller not mounted",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v2_mount},
                 {v1_group + "memory.stat", v1_stat("33554432")},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                none},
        fixture{"missing usage",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", v1_stat("33554432")}},
                none},
        fixture{"missing stat",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                none},
        fixture{"stat without the hierarchical limit",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", "cache 0\nrss 0\n"},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                none},
        fixture{"malformed limit",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", v1_stat("32M")},
                 {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                none},
        fixture{"malformed usage",
                {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                 {"proc/self/mountinfo", v1_mount},
                 {v1_group + "memory.stat", v1_stat("33554432")},
                 {v1_group + "memory.usage_in_bytes", "-1\n"}},
                none}));

// The mount point itself, where the upward walk ends. A group path of "/" is reduced to an empty
// one, so the walk looks here once and stops. With 256 MiB allowed and 16 in use that gives 240;
// without a memory.max here, nothing limits. Each of these three strings is built from the one
// before, so their order must be kept.
const std::string v2_top = "sys/fs/cgroup/";
const std::string v2_parent = v2_top + "work.slice/";
// The walk starts here and cuts the path at its last slash: /work.slice/job.service, then
// /work.slice, then the empty path. The smallest remainder wins. With 64 - 4 = 60 MiB left here
// and 128 - 120 = 8 in the parent, the answer is 8; with 32 - 4 = 28 here and 128 - 8 = 120 in the
// parent, it is 28. A level whose limit is "max", malformed such as "16777216 bytes", or lacking
// its usage file is passed over, and the levels above still count.
const std::string v2_group = v2_parent + "job.service/";

// The group's usage counts against its parent's limit too, and the parent's
// usage includes that of the group's siblings.
INSTANTIATE_TEST_SUITE_P(
    v2,
    cgroup_memory_test,
    testing::Values(fixture{"own limit",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "max\n"},
                             {v2_parent + "memory.current", "20971520\n"},
                             {v2_group + "memory.max", "67108864\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            60 * MiB},
                    fixture{"parent's limit",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "33554432\n"},
                             {v2_parent + "memory.current", "4194304\n"},
                             {v2_group + "memory.max", "max\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            28 * MiB},
                    fixture{"both limits, the parent's tighter through its siblings",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "134217728\n"},
                             {v2_parent + "memory.current", "125829120\n"},
                             {v2_group + "memory.max", "67108864\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            8 * MiB},
                    fixture{"both limits, the group's tighter",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "134217728\n"},
                             {v2_parent + "memory.current", "8388608\n"},
                             {v2_group + "memory.max", "33554432\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            28 * MiB},
                    fixture{"no limit anywhere",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "max\n"},
                             {v2_parent + "memory.current", "8388608\n"},
                             {v2_group + "memory.max", "max\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            none},
                    // A container's own group is the top of the hierarchy it sees.
                    fixture{"limit on the top of a namespace",
                            {{"proc/self/cgroup", "0::/\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_top + "memory.max", "268435456\n"},
                             {v2_top + "memory.current", "16777216\n"}},
                            240 * MiB},
                    fixture{"the top group of a system",
                            {{"proc/self/cgroup", "0::/\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_top + "memory.current", "16777216\n"}},
                            none},
                    fixture{"no memory controller in the hierarchy",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_group + "cgroup.procs", "1\n"}},
                            none},
                    fixture{"malformed limit, the parent's applies",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_parent + "memory.max", "33554432\n"},
                             {v2_parent + "memory.current", "4194304\n"},
                             {v2_group + "memory.max", "16777216 bytes\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            28 * MiB},
                    fixture{"missing usage",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo", v2_mount},
                             {v2_group + "memory.max", "33554432\n"}},
                            none},
                    fixture{"no cgroup2 mount",
                            {{"proc/self/cgroup", "0::/work.slice/job.service\n"},
                             {"proc/self/mountinfo",
                              "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"},
                             {v2_group + "memory.max", "33554432\n"},
                             {v2_group + "memory.current", "4194304\n"}},
                            none}));

// On a hybrid system the memory controller is the v1 one.
INSTANTIATE_TEST_SUITE_P(
    hybrid_and_missing,
    cgroup_memory_test,
    testing::Values(fixture{"v1 controller before the v2 hierarchy",
                            {{"proc/self/cgroup", "0::/jobs/a\n4:memory:/jobs/a\n"},
                             {"proc/self/mountinfo", hybrid_mounts},
                             {v1_group + "memory.stat", v1_stat("33554432")},
                             {v1_group + "memory.usage_in_bytes", "1048576\n"},
                             {"sys/fs/cgroup/unified/jobs/a/memory.max", "16777216\n"},
                             {"sys/fs/cgroup/unified/jobs/a/memory.current", "0\n"}},
                            31 * MiB},
                    fixture{"no proc files", {}, none},
                    fixture{
                        "no groups",
                        {{"proc/self/cgroup", ""}, {"proc/self/mountinfo", v1_mount + v2_mount}},
                        none},
                    fixture{"no mountinfo",
                            {{"proc/self/cgroup", "4:memory:/jobs/a\n"},
                             {v1_group + "memory.stat", v1_stat("33554432")},
                             {v1_group + "memory.usage_in_bytes", "1048576\n"}},
                            none}));

}  // namespace
