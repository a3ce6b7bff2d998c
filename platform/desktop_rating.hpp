#pragma once
// The desktop rating prompt: shown from a set launch on once enough custom events were
// counted, never again once the player rated or declined; "Later" waits as many launches
// again. It comes up only in the scenes the options allow, so never over a level in play:
// asked elsewhere, it waits for one of them. Its bookkeeping lives in services.db.

#include "platform/desktop_context.hpp"

namespace platform {

class Links;

class DesktopRatingPrompt : public RatingPrompt {
 public:
  // `links` opens the store page on "Rate now"; it must outlive the prompt.
  DesktopRatingPrompt(std::shared_ptr<DesktopContext> context, Links& links);

  void showIfDue() override;
  void countCustomEvent() override;
  void sceneLoaded(const std::string& scene) override;

  // Counts this process as one launch; the desktop platform calls it once when it is made.
  void countLaunch();

  enum class Answer : int64_t { None = 0, Rated = 1, Never = 2 };
  int64_t launches() const { return value("launches"); }
  int64_t customEvents() const { return value("custom_events"); }
  Answer answer() const { return static_cast<Answer>(value("answer")); }
  bool due() const;

 private:
  int64_t value(const char* key) const;
  void setValue(const char* key, int64_t v);
  void answered(const std::string& choice);

  std::shared_ptr<DesktopContext> context_;
  Links& links_;
  bool allowedIn(const std::string& scene) const;

  bool shownThisRun_ = false;
  bool waiting_ = false;
  engine::Ref<engine::SceneObject> dialog_;
};

}  // namespace platform
