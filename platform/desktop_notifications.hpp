#pragma once
// The desktop local notifications: the schedule kept in services.db. A desktop has no
// notification tray of ours, so nothing is posted; `gatecrash notifications` lists it.

#include "platform/desktop_context.hpp"

namespace platform {

class DesktopNotifications : public LocalNotifications {
 public:
  explicit DesktopNotifications(std::shared_ptr<DesktopContext> context);

  void initialise(bool cancelPending) override;
  void schedule(const std::string& title, const std::string& text, int64_t delaySeconds,
                const std::string& smallIcon, const std::string& largeIcon,
                const std::string& data) override;
  std::vector<Notification> pending() const override;

 private:
  std::shared_ptr<DesktopContext> context_;
};

// The schedule in `db`, soonest first; false when it cannot be read.
bool readNotifications(engine::Database& db, std::vector<Notification>& out);

}  // namespace platform
