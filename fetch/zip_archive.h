#pragma once
// Reading a zip archive (the FCC's l_amat.zip) through libzip: open it and
// check that it is one, list its members, read a member to its end with its
// CRC checked, extract named members to files, read a small member's text.
// A ZipArchive handle belongs to one thread; the parallel helpers below open
// one handle per thread. Damaged input gives a failure, never a crash.
//
// Every archive is held to the shape of the FCC's files before anything is
// read from it (ZipLimits): a handful of members with plain names, none
// larger than any FCC file can be, none packed tighter than text packs. A zip
// bomb, an archive of a thousand members or a member named "../EN.dat" is
// refused at Open with kRefusedZip, and reading a member stops with
// kDamagedZip as soon as it unpacks to more than the size it claims, so that
// no archive fills the disk or the memory.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fetch/fetch_error.h"

struct zip;

namespace tovalin::fetch {

// What an archive may hold. The FCC's l_amat.zip has nine members, the
// largest (HD.dat) under 1 GB, and text that deflates about 5 to 1.
struct ZipLimits {
  size_t max_members = 64;
  uint64_t max_member_size = uint64_t{4} << 30;  // unpacked bytes of one member
  // A member larger than `ratio_floor` may unpack to at most this many times
  // its packed size (deflate can reach about 1000 times on repeated bytes).
  uint64_t max_ratio = 200;
  uint64_t ratio_floor = uint64_t{16} << 20;
};

struct ZipMember {
  uint64_t index = 0;
  std::string name;
  uint64_t size = 0;             // unpacked bytes
  uint64_t compressed_size = 0;  // bytes in the archive
  uint32_t crc = 0;
};

class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;

  // Opens the archive with libzip's stricter consistency checks. A file that
  // is no zip at all fails with kNotZip, a damaged one with kDamagedZip, one
  // outside the limits with kRefusedZip.
  bool Open(const std::filesystem::path& path, FetchFailure* failure, const ZipLimits& limits = {});
  // The same over bytes in memory, which must outlive the archive.
  bool OpenMemory(const void* data, size_t size, FetchFailure* failure,
                  const ZipLimits& limits = {});

  const std::vector<ZipMember>& Members() const { return members_; }
  // The member of this name (compared without regard to case when no member
  // has exactly this name), or null.
  const ZipMember* Find(std::string_view name) const;

  // Reads the member from its start to its end in large blocks, handing each
  // to `sink`; the CRC and the size are checked at the end. False when the
  // member cannot be read (kDamagedZip, the message names the member) or when
  // the sink returns false (the sink then reports its own failure).
  using Sink = std::function<bool(const char* data, size_t size)>;
  bool ReadMember(const ZipMember& member, const Sink& sink, FetchFailure* failure);

  // The first `max_bytes` of a member as text (the whole member when smaller;
  // its CRC is then checked).
  bool ReadSmallMember(const ZipMember& member, size_t max_bytes, std::string* text,
                       FetchFailure* failure);

 private:
  bool Finish(struct zip* archive, const std::string& where, const ZipLimits& limits,
              FetchFailure* failure);
  void Close();

  struct zip* archive_ = nullptr;
  std::string where_;  // the archive's name in messages
  std::vector<ZipMember> members_;
};

// Reads every member of the archive to its end, several members at once, each
// thread with its own handle: true when every CRC matches.
bool CheckAllMembers(const std::filesystem::path& zip_path, FetchFailure* failure);

// One member to extract and the file it becomes.
struct ExtractJob {
  std::string member;
  std::filesystem::path destination;
};

// Extracts the members to their destinations, one thread per member (each
// with its own handle), with their CRCs checked, and gives each file the
// modification time `mtime`. On any failure the files written are removed.
// `on_progress` (optional) is called on the calling thread, now and then,
// with the unpacked bytes so far and in all.
bool ExtractMembers(const std::filesystem::path& zip_path, const std::vector<ExtractJob>& jobs,
                    const struct timespec& mtime,
                    const std::function<void(uint64_t done, uint64_t total)>& on_progress,
                    FetchFailure* failure);

}  // namespace tovalin::fetch
