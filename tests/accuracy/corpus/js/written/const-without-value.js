let ready = false;
const timeout;
ready = true;
