#include "platform/startup.h"

int main() { arch_init(); }
