#include "data/watchdog.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "data/firebird_client.h"

namespace pravec::data {

namespace {

using Clock = std::chrono::steady_clock;

void abortOperation(Firebird::IAttachment* attachment) {
    fb::Status status;
    try {
        attachment->cancelOperation(&status, fb_cancel_abort);
    } catch (const Firebird::FbException&) {
        // Nothing was running or the attachment is gone already: either way it answers no more.
    }
}

class Watchdog {
  public:
    static Watchdog& instance() {
        static Watchdog watchdog;
        return watchdog;
    }

    std::uint64_t arm(Firebird::IAttachment* attachment, Clock::time_point deadline) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
        const std::uint64_t token = ++lastToken_;
        // The watchdog's own reference: an attachment that is detached while armed (a detach is
        // bounded too) stays a valid object for the cancel, which then only fails.
        attachment->addRef();
        armed_.emplace(token, Entry{attachment, deadline, false});
        wake_.notify_one();
        return token;
    }

    // True when the deadline had passed.
    bool disarm(std::uint64_t token) {
        std::lock_guard lock(mutex_);
        const auto found = armed_.find(token);
        if (found == armed_.end())
            return false;
        const bool fired = found->second.fired;
        found->second.attachment->release();
        armed_.erase(found);
        return fired;
    }

    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable())
            thread_.join();
    }

  private:
    struct Entry {
        Firebird::IAttachment* attachment;
        Clock::time_point deadline;
        bool fired;
    };

    void run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            auto next = Clock::time_point::max();
            for (auto& [token, entry] : armed_) {
                if (entry.fired)
                    continue;
                if (entry.deadline <= Clock::now()) {
                    // Under the lock: the attachment cannot be let go while it is cut off.
                    entry.fired = true;
                    abortOperation(entry.attachment);
                } else if (entry.deadline < next) {
                    next = entry.deadline;
                }
            }
            if (next == Clock::time_point::max())
                wake_.wait(lock);
            else
                wake_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Entry> armed_;
    std::uint64_t lastToken_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

Deadline::Deadline(Firebird::IAttachment* attachment, std::chrono::milliseconds limit) {
    if (attachment != nullptr && limit.count() > 0)
        token_ = Watchdog::instance().arm(attachment, Clock::now() + limit);
}

Deadline::~Deadline() {
    expired();
}

bool Deadline::expired() {
    if (token_ != 0) {
        expired_ = Watchdog::instance().disarm(token_);
        token_ = 0;
    }
    return expired_;
}

void Deadline::cutOff(Firebird::IAttachment* attachment) {
    abortOperation(attachment);
}

}  // namespace pravec::data
