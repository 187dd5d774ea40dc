#include "forced_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <firebird/Interface.h>

#include "data/database_error.h"

namespace pravec::demo {

void setForcedWrites(const std::string& path, const std::string& user, bool on) {
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    Firebird::IStatus* status = master->getStatus();
    Firebird::ThrowStatusWrapper wrapper(status);
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IProvider* provider = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&wrapper, Firebird::IXpbBuilder::DPB,
                                                        nullptr, 0);
        dpb->insertString(&wrapper, isc_dpb_user_name, user.c_str());
        dpb->insertInt(&wrapper, isc_dpb_force_write, on ? 1 : 0);
        provider = master->getDispatcher();
        Firebird::IAttachment* attachment = provider->attachDatabase(
            &wrapper, path.c_str(), dpb->getBufferLength(&wrapper), dpb->getBuffer(&wrapper));
        attachment->detach(&wrapper);
        provider->release();
        dpb->dispose();
        status->dispose();
        // What went in while the writes were not forced reaches the disk now.
        if (on) {
            const int fd = open(path.c_str(), O_RDONLY);
            if (fd >= 0) {
                fsync(fd);
                close(fd);
            }
        }
    } catch (const Firebird::FbException& e) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        if (provider != nullptr) {
            provider->release();
        }
        if (dpb != nullptr) {
            dpb->dispose();
        }
        status->dispose();
        throw data::DatabaseError(std::string("Cannot set the forced writes of ") + path + "\n" +
                                  text);
    }
}

}  // namespace pravec::demo
