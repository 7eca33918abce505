#pragma once

#include <QElapsedTimer>

namespace vaultix::gui {

// Long work (a scan) tells how far it is many times a second. Painting at
// every step would take longer than the work itself; the screen follows at
// the pace the eye can see.
class PaintPacer {
public:
    static constexpr qint64 IntervalMs = 40;

    // True when a paint is due: one per interval, the first an interval
    // after the work began. The caller paints at once.
    bool due()
    {
        // Reading the clock can cost more than the step of work between two
        // calls (on some virtual machines it traps); it is read every few
        // calls only.
        if (clock_.isValid() && (++calls_ % CallsPerReading != 0 || clock_.elapsed() < IntervalMs))
            return false;
        clock_.start();
        return true;
    }

    // New work begins. Work that ends sooner than an interval is never
    // painted half done: the screen goes from before to after.
    void restart() { clock_.start(); }

private:
    static constexpr unsigned CallsPerReading = 16;
    QElapsedTimer clock_;
    unsigned calls_ = 0;
};

}  // namespace vaultix::gui
