#pragma once
// The warranty and liability disclaimer the operator accepts before every
// device operation; the question follows it directly.

inline constexpr const char* kUpdateDisclaimer =
    "This firmware update program and the firmware it installs are provided by Quarrow Corporation \"as is\", without "
    "warranty of any kind, express or implied, including the warranties of merchantability and fitness for a particular "
    "purpose.  Updating firmware can leave a device unusable if the power or the connection fails during the update.  "
    "In no event shall Quarrow Corporation be liable for any damages, including lost data, lost configuration or loss "
    "of use, arising out of the use of this program or of the firmware it installs, even if advised of the possibility "
    "of such damages.";
