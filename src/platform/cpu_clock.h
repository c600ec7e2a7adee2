// Sets the speed of the console's processor.
#pragma once

// False when the system registers cannot be reached; nothing has changed then.
bool SetClock(unsigned megahertz);
