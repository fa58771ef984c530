#include "lib/app_info.hpp"
