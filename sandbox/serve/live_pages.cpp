/*
 * Keeps run pages in a map under one mutex and hands out shared pointers to their text. Page looks
 * for a kept result first; failing that, it joins the pinned run's data with the page under a
 * second mutex and stores the result if the pin has not moved meanwhile. Pin and Unpin drop the
 * kept results and raise the counter by which a running join learns that it is out of date.
 * making_ is taken before mutex_, never while holding it.
 */
#include "serve/live_pages.h"

#include "report/report_joined.h"

namespace sandbox {
namespace {

// "A (run 3): ", or with the file it was made on "A (run 3, file as read at start): ".
std::string Side(const char* name, std::uint64_t run, const std::string& note) {
  return std::string(name) + " (run " + std::to_string(run) + (note.empty() ? "" : ", " + note) + "): ";
}

}  // namespace

void LivePages::Add(std::uint64_t id, std::string page, std::string note) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Ids order the map, so the loop below drops the lowest; a reader still holding a dropped page
  // keeps its text.
  pages_[id] = Kept{std::make_shared<const std::string>(std::move(page)), nullptr, std::move(note)};
  while (pages_.size() > kKept) pages_.erase(pages_.begin());
}

int LivePages::Pin(std::uint64_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = pages_.find(id);
  if (found == pages_.end()) return 404;
  const std::string_view data = ReportPageDataIn(*found->second.page);
  if (data.empty()) return 500;
  pinned_ = Pinned{id, std::make_shared<const std::string>(data), found->second.note};
  ++pins_;
  for (auto& [run, kept] : pages_) kept.shown.reset();
  return 200;
}

void LivePages::Unpin() {
  const std::lock_guard<std::mutex> lock(mutex_);
  pinned_.reset();
  ++pins_;
  for (auto& [run, kept] : pages_) kept.shown.reset();
}

LivePages::Served LivePages::Page(std::uint64_t id) {
  std::shared_ptr<const std::string> page;
  std::string note;
  std::optional<Pinned> pinned;
  std::uint64_t pins = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = pages_.find(id);
    if (found == pages_.end()) return {};
    if (found->second.shown) return {found->second.shown, *found->second.shown};
    page = found->second.page;
    note = found->second.note;
    // With run 5 pinned, run 5 itself is served alone, not joined with its own data.
    if (!pinned_ || pinned_->id == id) {
      found->second.shown = page;
      return {page, *page};
    }
    pinned = pinned_;
    pins = pins_;
  }
  // Joined outside the lock, one at a time: a long run's pages take a moment to read.
  const std::lock_guard<std::mutex> making(making_);
  {
    // A request that waited for making_ may find the page already made by the one before it.
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = pages_.find(id);
    if (found != pages_.end() && found->second.shown && pins_ == pins)
      return {found->second.shown, *found->second.shown};
  }
  std::string joined;
  std::string error;
  std::shared_ptr<const std::string> shown = page;  // this run alone rather than nothing
  if (JoinReportPages({{*pinned->data, Side("A", pinned->id, pinned->note)},
                       {ReportPageData(*page), Side("B", id, note)}},
                      joined, error))
    shown = std::make_shared<const std::string>(std::move(joined));
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = pages_.find(id);
  if (found != pages_.end() && pins_ == pins) found->second.shown = shown;
  return {shown, *shown};
}

LivePages::Served LivePages::Data(std::uint64_t id) {
  Served page = Page(id);
  if (!page.owner) return {};
  const std::string_view data = ReportPageDataIn(page.text);
  if (data.empty()) return {};
  // The view lies within the page's text, so the page's owner is handed on to keep it alive.
  return {page.owner, data};
}

}  // namespace sandbox
