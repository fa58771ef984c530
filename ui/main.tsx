import "./styles/index.css";
import { startApp } from "./shell/root/startApp";

void startApp();
