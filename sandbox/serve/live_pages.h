#pragma once
// The report pages of the live page's latest runs, by run id, and the pinned run's data. A page
// as it is served (with a run pinned: the pinned run's beside it, joined) is made once, at its
// first request, one at a time, and kept until the pin changes or the page is dropped; every
// request shares it, so what requests cost does not grow with how many come at once.
// Safe to call from many threads at once.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class LivePages {
 public:
  // Text that stays while it is held: a whole page or a part of one.
  struct Served {
    std::shared_ptr<const std::string> owner;  // null: no such page
    std::string_view text;
  };

  static constexpr std::size_t kKept = 8;  // the page shows the newest; a few more for a slow reader

  // note: the module file the run was made on ("file as read at start"), said in its side's
  // label when it is shown beside another; empty: none.
  void Add(std::uint64_t id, std::string page, std::string note = {});
  // 200, 404 with no such page, 500 when it holds no data.
  int Pin(std::uint64_t id);
  void Unpin();
  // The page of run id as served.
  Served Page(std::uint64_t id);
  // Its data, the JSON its data element holds, within the same text.
  Served Data(std::uint64_t id);

 private:
  struct Kept {
    std::shared_ptr<const std::string> page;   // as the run wrote it
    std::shared_ptr<const std::string> shown;  // as served, once made
    std::string note;
  };
  struct Pinned {
    std::uint64_t id = 0;
    std::shared_ptr<const std::string> data;  // A stays when its page is no longer kept
    std::string note;
  };

  std::mutex mutex_;  // guards what follows
  std::map<std::uint64_t, Kept> pages_;
  std::optional<Pinned> pinned_;
  std::uint64_t pins_ = 0;  // counts the pin's changes: a page made under another is not kept
  std::mutex making_;       // one join at a time
};

}  // namespace sandbox
