/*
 * Checks an address against a list of rules and, when it passes, starts the configured opener as a
 * child process. open() asks refusal() for a reason: a non-empty one ends in a warning and a trace
 * entry, an empty one leads to a trace record when headless and to a spawn otherwise. Started
 * process ids stay in children_ until reap() finds them finished, which is tried on each open()
 * and on destruction.
 */
#include "platform/desktop_links.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/trace_kinds.hpp"

extern char** environ;

namespace platform {

namespace {

constexpr size_t kMaxAddress = 2048;

bool startsWith(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The address as it may go into a log line: control characters escaped.
std::string printable(const std::string& address) {
  std::string out;
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // The high four bits come first, then the low four: byte 0x1b is written as \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

DesktopLinks::~DesktopLinks() {
  reap();
}

std::string DesktopLinks::refusal(const std::string& address) const {
  if (address.empty()) return "empty address";
  if (address.size() > kMaxAddress) return "address longer than 2048 characters";
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return "address holds spaces or control characters";
  }
  const auto& s = context_->settings();
  if (!s.allowedLinks.empty() &&
      std::find(s.allowedLinks.begin(), s.allowedLinks.end(), address) == s.allowedLinks.end()) {
    return "address is not one of the configured links";
  }
  const std::string l = lower(address);
  for (std::string_view web : {"http://", "https://"}) {
    if (!startsWith(l, web)) continue;
    const size_t host = web.size();
    if (host >= l.size() || l[host] == '/' || l[host] == '?' || l[host] == '#')
      return "web address without a host";
    return {};
  }
  for (const auto& store : s.storePrefixes) {
    if (!store.empty() && startsWith(l, lower(store)) && l.size() > store.size()) return {};
  }
  return "only http, https and store addresses are opened";
}

bool DesktopLinks::open(const std::string& address) {
  reap();
  if (const std::string why = refusal(address); !why.empty()) {
    context_->runtime.log().warn("link refused (" + why + "): " + printable(address));
    context_->trace(trace_kinds::LinkRefused, {{"address", address}, {"why", why}});
    return false;
  }
  if (context_->headless()) {
    context_->trace(trace_kinds::LinkRecorded, {{"address", address}});
    return true;
  }
  const std::string& opener = context_->settings().opener;
  std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(address.c_str()),
                          nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    const std::string why = opener + " could not be started: " + std::strerror(rc);
    context_->runtime.log().warn("link not opened (" + why + "): " + printable(address));
    context_->trace(trace_kinds::LinkFailed, {{"address", address}, {"why", why}});
    return false;
  }
  children_.push_back(pid);
  context_->trace(trace_kinds::LinkOpened, {{"address", address}, {"opener", opener}});
  return true;
}

void DesktopLinks::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, which keeps the entry. A finished
    // child or an error gives non-zero and drops it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace platform
