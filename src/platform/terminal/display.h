#pragma once
// The front-end that shows the text page. The live one renders the page to the terminal;
// the test one does nothing, since tests read the page itself.

namespace platform {

class Display {
public:
    virtual ~Display() = default;
    // Brings the visible screen up to date with the page (only what changed is sent).
    virtual void Flush() = 0;
};

} // namespace platform
