#pragma once
// Opens links with the desktop's opener, run directly from an argument vector (no shell).
// Only http and https addresses and the configured store addresses are opened; anything
// else is refused and logged. Headless, a link is recorded in the trace and not opened.

#include <sys/types.h>

#include "platform/desktop_context.hpp"

namespace platform {

class DesktopLinks : public Links {
 public:
  explicit DesktopLinks(std::shared_ptr<DesktopContext> context) : context_(std::move(context)) {}
  ~DesktopLinks() override;

  bool open(const std::string& address) override;

  // Empty when `address` may be opened, else why not.
  std::string refusal(const std::string& address) const;

 private:
  // Collects openers that have finished, so none lingers as a zombie.
  void reap();

  std::shared_ptr<DesktopContext> context_;
  std::vector<pid_t> children_;
};

}  // namespace platform
