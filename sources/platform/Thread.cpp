/** @file Thread.cpp Thread ids from the kernel. */
#include "platform/Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace plat {

unsigned currentThreadId()
{
    return unsigned(syscall(SYS_gettid));
}

} // namespace plat
